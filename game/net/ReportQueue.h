#pragma once
// The run reports on their way to the server. Each is kept on disk until the
// server has answered it, so a run played without a connection, or one whose
// report was lost, or cut off by a crash or a kill of the game, is credited
// later, and once: every report carries an id of its own (128 bits from the
// operating system's random source, 32 lower-case hex digits) by which the
// server credits it once however often it arrives (server/PROTOCOL.md,
// "Report ids").
//
// A refusal is announced ("reportnotice"; the text from `takeNotices`).
//
// Files. One per report in the folder (default "reports/" in the player's
// data folder): "<id>.report", a JSON object {"endpoint", "uid", "run_id",
// "report_id", "param"}, written whole (temporary file, fsync, rename, fsync
// of the folder), so after a kill at any moment a report is either complete
// or was never added. Answers: a credit removes the file; a refusal moves it
// to "refused/" (kept, never sent again; the log says why); a loss, an
// expired session or a busy or broken server keeps it for the next sending.
// A file that is not a report is moved to "damaged/" with a log line and a
// notice for the player (`notices`); the other reports are untouched.
//
// Sending. `add` sends the new report at once when there is a session;
// `sendAll` (after every successful Login and HeartBeat) sends every kept
// report of the logged-in player that is not already on its way. Reports of
// another account stay until that account logs in.
//
// Main thread only (the requests leave from worker threads).

#include <set>
#include <string>
#include <vector>

class ReportQueue {
public:
    struct Entry {
        std::string endpoint;  ///< GameOver or CheckpointOver
        int uid = 0;
        int runId = 0;  ///< 0: the run started without a connection
        std::string reportId;
        std::string param;  ///< the report's JSON, as the server reads it
    };

    static ReportQueue& current();

    /// The folder of the files; "" (the default) is "reports/" in the data folder.
    void setFolder(std::string dir);
    std::string folder() const;
    /// Off for runs without any server account (the command line's local
    /// profile): `add` then sends at once, session or not, and keeps nothing.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

    /// Saves a new report under `reportId` (a new one when "") and sends it
    /// when there is a session. Returns its id.
    std::string add(const std::string& endpoint, int uid, int runId, const std::string& param,
                    const std::string& reportId = "");
    /// Sends every kept report of the logged-in player not already on its way.
    void sendAll();
    /// The server's answer to the report request `path` (from HttpNet):
    /// `code` 0 credited, HttpNet::kLost lost, else the server's ret.
    void answered(const std::string& path, int code, const std::string& message);

    /// The reports kept on disk, oldest file first; damaged files are moved
    /// aside (and noted) on the way.
    std::vector<Entry> kept();
    /// Messages for the player about refused reports and damaged files, once each.
    std::vector<std::string> takeNotices();

    /// 32 lower-case hex digits from the operating system's random source.
    static std::string newId();
    /// Forgets what is on its way (tests).
    void reset();

private:
    std::string fileOf(const std::string& id) const;
    void send(const Entry& e, bool later);
    void moveAside(const std::string& file, const char* subfolder);

    std::string dir;
    bool enabled = true;
    std::set<std::string> onItsWay;
    std::set<std::string> sentLater;  ///< sent by sendAll: their credit refreshes the screens
    std::vector<std::string> notices;
};
