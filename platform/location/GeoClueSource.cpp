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
constexpr auto kLongestRetry = std::chrono::milliseconds(3000);

template <typename T>
struct Unref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectHandle = std::unique_ptr<T, Unref<T>>;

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
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
               error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_TIMEOUT ||
               error->code == G_DBUS_ERROR_DISCONNECTED || error->code == G_DBUS_ERROR_UNKNOWN_OBJECT ||
               error->code == G_DBUS_ERROR_UNKNOWN_METHOD || error->code == G_DBUS_ERROR_FILE_NOT_FOUND ||
               error->code == G_DBUS_ERROR_NO_SERVER;
    }
};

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

struct Connected {
    GObjectHandle<GDBusConnection> connection;
    GObjectHandle<GClueClient> client;
    bool closed = false;
};

}  // namespace

GeoClueSource::GeoClueSource(RunLoop& loop, const Clock& clock, EventLog& log, std::string desktopId)
    : loop_(loop), clock_(clock), log_(log), desktopId_(std::move(desktopId)) {}

GeoClueSource::~GeoClueSource() { stop(); }

void GeoClueSource::stop() {
    if (reader_.joinable()) {
        reader_.request_stop();
        g_main_context_wakeup(session_->context);
        reader_.join();
    }
    delivery_.reset();
    session_.reset();
}

void GeoClueSource::start(Sink sink) {
    stop();
    delivery_ = std::make_shared<Delivery>(Delivery{std::move(sink), log_, clock_});
    session_ = std::make_shared<Session>();
    std::weak_ptr<Delivery> delivery = delivery_;
    RunLoop& loop = loop_;
    auto post = [&loop, delivery](std::function<void(Delivery&)> f) {
        loop.postFromAnyThread([delivery, f = std::move(f)] {
            if (auto d = delivery.lock()) f(*d);
        });
    };
    auto say = [post](std::string line) { post([line](Delivery& d) { d.log.log(line); }); };
    reader_ = std::jthread([post, say, session = session_, desktopId = desktopId_](std::stop_token stop) {
        GMainContext* context = session->context;
        g_main_context_push_thread_default(context);
        std::stop_callback wake(stop, [context] { g_main_context_wakeup(context); });
        bool saidAbsent = false;
        auto retry = kFirstRetry;
        while (!stop.stop_requested()) {
            Connected c;
            ErrorHandle error;
            Ended ended = Ended::Stopped;
            // A connection of our own: GIO's shared system bus connection ends the process when the
            // bus goes away.
            gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, error.out());
            if (address) {
                c.connection.reset(g_dbus_connection_new_for_address_sync(
                    address,
                    static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                    nullptr, nullptr, error.out()));
                g_free(address);
            }
            GObjectHandle<GClueManager> manager;
            gchar* clientPath = nullptr;
            if (c.connection) {
                g_dbus_connection_set_exit_on_close(c.connection.get(), FALSE);
                manager.reset(gclue_manager_proxy_new_sync(c.connection.get(), G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START,
                                                           kService, kManager, nullptr, error.out()));
            }
            if (manager) {
                g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(manager.get()), kCallTimeoutMs);
                gclue_manager_call_get_client_sync(manager.get(), &clientPath, nullptr, error.out());
            }
            if (clientPath) {
                c.client.reset(gclue_client_proxy_new_sync(c.connection.get(), G_DBUS_PROXY_FLAGS_NONE, kService,
                                                           clientPath, nullptr, error.out()));
                g_free(clientPath);
            }
            if (c.client) {
                GClueClient* client = c.client.get();
                g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(client), kCallTimeoutMs);
                gclue_client_set_desktop_id(client, desktopId.c_str());
                gclue_client_set_requested_accuracy_level(client, GCLUE_ACCURACY_LEVEL_EXACT);
                gclue_client_set_distance_threshold(client, 0);
                // Each new position is an object of its own that the signal names.
                struct Updates {
                    decltype(post) deliver;
                    GDBusConnection* connection;
                } updates{post, c.connection.get()};
                auto onUpdate = +[](GClueClient*, const gchar*, const gchar* path, gpointer data) {
                    auto* u = static_cast<Updates*>(data);
                    GObjectHandle<GClueLocation> location(gclue_location_proxy_new_sync(
                        u->connection, G_DBUS_PROXY_FLAGS_NONE, kService, path, nullptr, nullptr));
                    if (!location) return;
                    double lat = gclue_location_get_latitude(location.get());
                    double lon = gclue_location_get_longitude(location.get());
                    double accuracy = gclue_location_get_accuracy(location.get());
                    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return;
                    if (!std::isfinite(accuracy) || accuracy < 0) accuracy = -1;
                    u->deliver([lat, lon, accuracy](Delivery& d) { d.sink({{lat, lon}, accuracy, d.clock.now()}); });
                };
                gulong updated = g_signal_connect(client, "location-updated", G_CALLBACK(onUpdate), &updates);
                auto onClosed =
                    +[](GDBusConnection*, gboolean, GError*, gpointer data) { *static_cast<bool*>(data) = true; };
                gulong closed = g_signal_connect(c.connection.get(), "closed", G_CALLBACK(onClosed), &c.closed);
                if (gclue_client_call_start_sync(client, nullptr, error.out())) {
                    retry = kFirstRetry;
                    if (saidAbsent) say("location: connected to GeoClue");
                    saidAbsent = false;
                    while (!stop.stop_requested() && !c.closed) g_main_context_iteration(context, TRUE);
                    ended = c.closed ? Ended::Lost : Ended::Stopped;
                    if (!c.closed) gclue_client_call_stop_sync(client, nullptr, nullptr);
                } else {
                    ended = error.absent() ? Ended::Absent : Ended::Refused;
                }
                g_signal_handler_disconnect(client, updated);
                g_signal_handler_disconnect(c.connection.get(), closed);
            } else if (!stop.stop_requested()) {
                ended = error.absent() ? Ended::Absent : Ended::Refused;
            }
            // Whatever the signal handlers queued goes before the connection does.
            while (g_main_context_iteration(context, FALSE)) {
            }
            c.client.reset();
            manager.reset();
            if (c.connection) g_dbus_connection_close_sync(c.connection.get(), nullptr, nullptr);
            if (ended == Ended::Stopped) break;
            if (ended == Ended::Refused) {
                say("location: GeoClue refused: " + error.message());
                while (!stop.stop_requested()) g_main_context_iteration(context, TRUE);
                break;
            }
            if (!saidAbsent)
                say(ended == Ended::Lost ? "location: lost GeoClue; trying again"
                                         : "location: no GeoClue service on the system bus; trying again");
            saidAbsent = true;
            sleepUnlessStopped(stop, retry);
            retry = std::min(retry * 2, kLongestRetry);
        }
        g_main_context_pop_thread_default(context);
    });
}

}  // namespace zv
