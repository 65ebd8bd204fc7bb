#pragma once
// Tells the player, when it happens, that the server refused one of the run
// reports kept on disk (ReportQueue.h): the server's own words under "提示".
// The report itself stays in reports/refused/. Main thread.

namespace ReportNotices {

/// Observes "reportnotice" for the life of the process (once the
/// notification centre exists).
void install();

}  // namespace ReportNotices
