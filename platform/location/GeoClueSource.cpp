/*
 * Follows the GeoClue service on a reader thread and passes its positions to the loop. start()
 * launches run(), which repeats follow() and withClient(); how an attempt ended decides whether
 * the thread leaves, waits for the stop or tries again. Signal handlers run inside that thread's
 * context iterations, so connection_ and lost_ are shared with them without a lock. Positions and
 * log lines cross to the loop as posted functions that hold Delivery weakly, and stop() drops
 * Delivery once the thread has been joined.
 */
#include "platform/location/GeoClueSource.h"

#include <geoclue.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/core/Clock.h"

namespace zv {
namespace {

constexpr const char* kService = "org.freedesktop.GeoClue2";
constexpr const char* kManager = "/org/freedesktop/GeoClue2/Manager";
constexpr int kCallTimeoutMs = 2000;  // one D-Bus call; a stop never waits longer
constexpr auto kFirstRetry = std::chrono::milliseconds(250);
// The waits go 250, 500, 1000, 2000 and then 3000 ms, because doubling 2000 is cut to this.
constexpr auto kLongestRetry = std::chrono::milliseconds(3000);

template <typename T>
struct Unref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, Unref<T>>;

// Owns the error of one attempt. GLib wants the pointer null when a call may set it, so after a
// failure follow() and withClient() return without passing out() to another call.
struct ErrorHandle {
    GError* error = nullptr;
    ~ErrorHandle() {
        if (error) g_error_free(error);
    }
    GError** out() { return &error; }
    // The service's own words, without the error's D-Bus name that GIO puts in front of them.
    std::string message() const {
        if (!error) return "";
        if (g_dbus_error_is_remote_error(error)) {
            // Stripping rewrites the message in place, so it works on a copy and the held error
            // stays as it arrived.
            GError* copy = g_error_copy(error);
            g_dbus_error_strip_remote_error(copy);
            std::string text = copy->message;
            g_error_free(copy);
            return text;
        }
        return error->message;
    }
    // The service is not there to answer (as opposed to answering no).
    bool absent() const {
        if (!error) return false;
        if (error->domain != G_DBUS_ERROR) return true;  // no bus, a closed connection, a timeout
        // Other bus errors, such as access denied, count as an answer, and run() then stops
        // asking.
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
               error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_TIMEOUT ||
               error->code == G_DBUS_ERROR_DISCONNECTED || error->code == G_DBUS_ERROR_UNKNOWN_OBJECT ||
               error->code == G_DBUS_ERROR_UNKNOWN_METHOD || error->code == G_DBUS_ERROR_FILE_NOT_FOUND ||
               error->code == G_DBUS_ERROR_NO_SERVER;
    }
};

// Naps 50 ms at a time so that a stop cuts the wait short: 250 ms is five naps, and a request
// during the second ends the wait after that nap.
void sleepUnlessStopped(const std::stop_token& stop, std::chrono::milliseconds total) {
    for (auto slept = std::chrono::milliseconds(0); slept < total && !stop.stop_requested();
         slept += std::chrono::milliseconds(50))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

struct GeoClueSource::Delivery {
    Sink sink;
    EventLog& log;
    const Clock& clock;
};

// What the reader thread shares with stop(): its main context, to wake it.
struct GeoClueSource::Session {
    GMainContext* context = g_main_context_new();
    ~Session() { g_main_context_unref(context); }
};

namespace {

// What ended one connection's life.
enum class Ended { Stopped, Absent, Refused, Lost };

}  // namespace

// The reader thread's side: one connection at a time, each followed until it ends.
class GeoClueSource::Reader {
public:
    Reader(GMainContext* context, std::string desktopId, std::function<void(LocationFix)> deliver,
           std::function<void(std::string)> say)
        : context_(context), desktopId_(std::move(desktopId)), deliver_(std::move(deliver)), say_(std::move(say)) {}

    void run(const std::stop_token& stop) {
        // GLib dispatches a proxy's signals in the context that was the thread's default when the
        // proxy was made, so this must come before follow() makes any.
        g_main_context_push_thread_default(context_);
        // A wakeup sent just before an iteration blocks still makes it return, so a stop arriving
        // between a loop's test and its wait is not missed.
        std::stop_callback wake(stop, [this] { g_main_context_wakeup(context_); });
        bool saidAbsent = false;
        auto retry = kFirstRetry;
        while (!stop.stop_requested()) {
            ErrorHandle error;
            bool started = false;
            Ended ended = follow(stop, error, started);
            if (started) {
                // A service that took the client gets the short wait again even if it was lost
                // later: after many failures and one success, the next wait is 250 ms, not 3000.
                retry = kFirstRetry;
                if (saidAbsent) say_("location: connected to GeoClue");
                saidAbsent = false;
            }
            if (ended == Ended::Stopped) break;
            if (ended == Ended::Refused) {
                say_("location: GeoClue refused: " + error.message());
                while (!stop.stop_requested()) g_main_context_iteration(context_, TRUE);
                break;
            }
            // One flag covers both wordings, so a loss followed by failed attempts gives one line,
            // not one for each attempt.
            if (!saidAbsent)
                say_(ended == Ended::Lost ? "location: lost GeoClue; trying again"
                                          : "location: no GeoClue service on the system bus; trying again");
            saidAbsent = true;
            sleepUnlessStopped(stop, retry);
            retry = std::min(retry * 2, kLongestRetry);
        }
        g_main_context_pop_thread_default(context_);
    }

private:
    // Connects, asks for a client, starts it and hands on its positions until the stop, or until
    // the bus or the service goes away. `started`: the service took the client.
    Ended follow(const std::stop_token& stop, ErrorHandle& error, bool& started) {
        // A connection of our own: GIO's shared system bus connection ends the process when the bus
        // goes away.
        GObjectHandle<GDBusConnection> connection;
        if (gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out())) {
            connection.reset(g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, error.out()));
            g_free(address);
        }
        if (!connection) return Ended::Absent;
        // Borrowed for withClient() and the handlers; `connection` stays the owner until this
        // method returns.
        connection_ = connection.get();
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        Ended ended = withClient(stop, error, started);
        // Whatever the handlers queued goes before the connection does.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        connection_ = nullptr;
        return ended;
    }

    Ended withClient(const std::stop_token& stop, ErrorHandle& error, bool& started) {
        // The stop is tested first, so a call that fails during shutdown is not logged as a
        // refusal.
        auto failed = [&] {
            return stop.stop_requested() ? Ended::Stopped : error.absent() ? Ended::Absent : Ended::Refused;
        };
        // With this flag the proxy does not launch a service that is not running; the call for a
        // client fails instead and the attempt ends as Absent.
        GObjectHandle<GClueManager> manager(gclue_manager_proxy_new_sync(
            connection_, G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, kService, kManager, nullptr, error.out()));
        if (!manager) return failed();
        g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(manager.get()), kCallTimeoutMs);
        gchar* path = nullptr;
        if (!gclue_manager_call_get_client_sync(manager.get(), &path, nullptr, error.out())) return failed();
        GObjectHandle<GClueClient> client(
            gclue_client_proxy_new_sync(connection_, G_DBUS_PROXY_FLAGS_NONE, kService, path, nullptr, error.out()));
        g_free(path);
        if (!client) return failed();
        GClueClient* c = client.get();
        g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(c), kCallTimeoutMs);
        // GeoClue judges the client by its desktop id when it starts, so the properties are set
        // before the start call.
        gclue_client_set_desktop_id(c, desktopId_.c_str());
        gclue_client_set_requested_accuracy_level(c, GCLUE_ACCURACY_LEVEL_EXACT);
        gclue_client_set_distance_threshold(c, 0);
        // Cleared first, or the mark left by the previous connection would end this one at once.
        // The handlers are connected before the start call so that an early position is not
        // missed.
        lost_ = false;
        gulong updated = g_signal_connect(c, "location-updated", G_CALLBACK(onUpdate), this);
        gulong owner = g_signal_connect(c, "notify::g-name-owner", G_CALLBACK(onOwner), this);
        gulong closed = g_signal_connect(connection_, "closed", G_CALLBACK(onClosed), this);
        Ended ended = Ended::Stopped;
        if (gclue_client_call_start_sync(c, nullptr, error.out())) {
            // From here the thread blocks without a timeout; a signal or the stop's wakeup ends
            // each wait, and the conditions are then tested again.
            started = true;
            while (!stop.stop_requested() && !lost_) g_main_context_iteration(context_, TRUE);
            // A lost client cannot be told to stop. Loss wins even when a stop came too; run()
            // then leaves through its own loop test.
            if (lost_)
                ended = Ended::Lost;
            else
                gclue_client_call_stop_sync(c, nullptr, nullptr);
        } else {
            ended = failed();
        }
        // The handlers carry `this`, and follow() still drains the context after this method;
        // disconnected, they are not called from there.
        g_signal_handler_disconnect(c, updated);
        g_signal_handler_disconnect(c, owner);
        g_signal_handler_disconnect(connection_, closed);
        return ended;
    }

    // Each new position is an object of its own that the signal names.
    static void onUpdate(GClueClient*, const gchar*, const gchar* path, gpointer data) {
        auto* self = static_cast<Reader*>(data);
        // Fetched synchronously on the reader thread; a failure drops this one position and
        // following goes on.
        GObjectHandle<GClueLocation> location(gclue_location_proxy_new_sync(self->connection_, G_DBUS_PROXY_FLAGS_NONE,
                                                                            kService, path, nullptr, nullptr));
        if (!location) return;
        double lat = gclue_location_get_latitude(location.get());
        double lon = gclue_location_get_longitude(location.get());
        double accuracy = gclue_location_get_accuracy(location.get());
        // The limits are inclusive: a latitude of 90 passes, 90.5 is dropped. NaN needs its own
        // test because NaN > 90 is false.
        if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return;
        if (!std::isfinite(accuracy) || accuracy < 0) accuracy = -1;
        // A bad accuracy costs only itself, as the position still goes out with -1. The 0 is a
        // placeholder: start()'s `deliver` puts in the time on the loop.
        self->deliver_({{lat, lon}, accuracy, 0});
    }
    // The service left the bus (it ended or restarted): its client is gone with it.
    static void onOwner(GObject* proxy, GParamSpec*, gpointer data) {
        gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(proxy));
        // Only a missing owner counts as loss; a notification that finds an owner changes nothing.
        if (!owner) static_cast<Reader*>(data)->lost_ = true;
        g_free(owner);
    }
    static void onClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
        static_cast<Reader*>(data)->lost_ = true;
    }

    GMainContext* context_;
    std::string desktopId_;
    std::function<void(LocationFix)> deliver_;
    std::function<void(std::string)> say_;
    GDBusConnection* connection_ = nullptr;
    bool lost_ = false;
};

GeoClueSource::GeoClueSource(RunLoop& loop, const Clock& clock, EventLog& log, std::string desktopId)
    : loop_(loop), clock_(clock), log_(log), desktopId_(std::move(desktopId)) {}

GeoClueSource::~GeoClueSource() { stop(); }

// Also fine when nothing was started, and start() relies on it to end an earlier run.
void GeoClueSource::stop() {
    if (reader_.joinable()) {
        reader_.request_stop();
        g_main_context_wakeup(session_->context);
        reader_.join();
    }
    // Functions still queued on the loop can no longer lock Delivery, so they do nothing when
    // their turn comes.
    delivery_.reset();
    session_.reset();
}

void GeoClueSource::start(Sink sink) {
    stop();
    delivery_ = std::make_shared<Delivery>(Delivery{std::move(sink), log_, clock_});
    session_ = std::make_shared<Session>();
    std::weak_ptr<Delivery> delivery = delivery_;
    RunLoop& loop = loop_;
    // Called on the reader thread, while `f` runs on the loop. There `d` keeps Delivery alive for
    // the length of the call, so a sink may call stop() without destroying the function it is
    // running in.
    auto post = [&loop, delivery](std::function<void(Delivery&)> f) {
        loop.postFromAnyThread([delivery, f = std::move(f)] {
            if (auto d = delivery.lock()) f(*d);
        });
    };
    auto deliver = [post](LocationFix fix) {
        post([fix](Delivery& d) { d.sink({fix.coordinate, fix.horizontalAccuracy, d.clock.now()}); });
    };
    auto say = [post](std::string line) { post([line](Delivery& d) { d.log.log(line); }); };
    // The thread's function shares ownership of the session, so the context lives as long as run()
    // uses its bare pointer.
    reader_ = std::jthread(
        [session = session_, reader = std::make_shared<Reader>(session_->context, desktopId_, deliver, say)](
            std::stop_token stop) { reader->run(stop); });
}

}  // namespace zv
