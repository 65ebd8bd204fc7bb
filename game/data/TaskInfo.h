#pragma once
// One daily task. Created only from the Login reply.
//
// `judged_field` names the run counter the task watches: "jump", "shuitong",
// "jingbi", "kill_monster", "xiangjiao", "bocai", "sprint", "distance" or
// "props" (buckets, bananas, spinach and sprints together).

#include <string>

class TaskInfo {
public:
    /// The "props" counter: for a task watching "props", `current_n` becomes
    /// `n` when `sta_methods` is non-zero, else `n` is added. Other tasks are
    /// left alone.
    void setPropNumber(int n);
    /// The same rule for any key: applies `n` when `judged_field` == key.
    void applyCount(const std::string& key, int n);

    std::string getContent() const { return content; }
    void setContent(std::string v) { content = std::move(v); }
    int getReward() const { return reward; }
    void setReward(int v) { reward = v; }
    int getSta_methods() const { return sta_methods; }
    void setSta_methods(int v) { sta_methods = v; }
    int getNeed_n() const { return need_n; }
    void setNeed_n(int v) { need_n = v; }
    int getCurrent_n() const { return current_n; }
    void setCurrent_n(int v) { current_n = v; }
    int getTask_id() const { return task_id; }
    void setTask_id(int v) { task_id = v; }
    int getState() const { return state; }
    void setState(int v) { state = v; }
    int getIsget() const { return isget; }
    void setIsget(int v) { isget = v; }
    std::string getJudged_field() const { return judged_field; }
    void setJudged_field(std::string v) { judged_field = std::move(v); }

private:
    std::string content;  ///< the text shown
    int reward = 0;
    int sta_methods = 0;  ///< non-zero: a count replaces the progress; 0: it is added
    int need_n = 0;       ///< target
    int current_n = 0;    ///< progress
    int task_id = 0;
    int state = 0;
    int isget = 0;
    std::string judged_field;
};
