#pragma once
// What a view tree in a window reports to the platform: changes to redraw, and property
// changes made inside an open view animation block.

#include <functional>
#include <string>

#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"

namespace zv {

class EventLog;
class View;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void viewNeedsDisplay(View& view) = 0;
    // Called before the first change of an animatable property inside an open block;
    // true when a block is open (the view then records where it starts from).
    virtual bool animationBlockOpen() const = 0;
    virtual void viewWillAnimate(View& view) = 0;
    virtual double now() const = 0;
    // The main loop, for views that animate or wait by themselves (scrolling, a blinking caret).
    virtual RunLoop& runLoop() = 0;
    // The event log, for views whose events a test must see (alerts, focus).
    virtual EventLog& log() = 0;
    // Hands a link to the system's opener (checked there).
    virtual void openUrl(const std::string& url) = 0;
    // The event log, for views whose own events a test must see (a web view's loads).
    virtual EventLog& eventLog() = 0;
    // Runs `job` on the platform's worker thread for views (one job at a time, in order); the
    // callback it returns, if any, then runs on the loop. A loop that waits for work waits for it.
    virtual void runOffLoop(std::function<RunLoop::Callback()> job) = 0;
};

}  // namespace zv
