#pragma once
// The id the server hands out when a run starts (StartRun). The run's revives
// and its report carry it, and the server credits one report per id, so a
// repeated report never pays twice. Starting an endless run this way is also
// where the server charges its meat.
//
// The ready screen asks for the ticket before it leaves (and waits for
// "runstart"); a run started any other way asks for one when its scene is
// built. A report sent before the id has arrived waits for it. Without a
// session (not logged in, or playing offline) there is no ticket and reports
// go out with id 0; so do the reports of a run whose StartRun was lost (the
// run is played offline, the server opens it when its report arrives).
//
// Main thread only; the request itself leaves from a worker thread.

#include <functional>
#include <string>
#include <vector>

class RunTicket {
public:
    static RunTicket& current();

    /// Sends StartRun for a stage (chapter 0 to 2, stage from 1) or, for a
    /// negative chapter, an endless run. The previous ticket is dropped.
    void request(int chapter, int stage);
    /// Sends StartRun for the day's challenge (an endless run).
    void requestDaily();
    /// The run scene of a new run was built: the ticket asked for by the
    /// ready screen becomes this run's; without one, one is asked for now.
    void begin(int chapter, int stage);

    /// The run id, 0 while none was issued.
    int id() const { return runId; }
    /// The id of the run's report, drawn when the run starts (StartRun
    /// carries it, so a StartRun whose answer was lost costs nothing twice:
    /// the server finds the run by it). "" before any run.
    const std::string& getReportId() const { return reportId; }
    bool pending() const { return state == State::Pending; }
    /// Revives paid in this run so far.
    int getRevives() const { return revives; }
    void setRevives(int n) { revives = n; }

    /// Calls `send(id)` once the id is known: at once when it is (or with 0
    /// when there is no session or StartRun was lost), later when StartRun
    /// answers. Dropped, with a log line, when StartRun was refused. The
    /// ticket is spent.
    void whenIssued(std::function<void(int runId, const std::string& reportId)> send);

    // From the reply handler.
    void issued(int id);
    void failed();
    /// StartRun got no answer: the run is played without an id.
    void lost();
    /// Forgets everything (tests, logout).
    void reset();

private:
    enum class State { None, Pending, Issued, Failed, Offline };
    void spend();
    void send(const std::function<std::string(int uid, const std::string& skey,
                                              const std::string& reportId)>& makePath);

    State state = State::None;
    int runId = 0;
    int revives = 0;
    bool begun = false;  ///< a run scene holds the ticket
    std::string reportId;
    std::vector<std::function<void(int, const std::string&)>> waiting;
};
