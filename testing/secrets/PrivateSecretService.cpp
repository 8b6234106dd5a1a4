#include "testing/secrets/PrivateSecretService.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gio/gio.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumetta::testing {
namespace {

constexpr int startTimeoutMs = 10'000;
constexpr int stopTimeoutMs = 3'000;

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(std::exchange(read, -1));
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(std::exchange(write, -1));
    }
};

// fork/exec with the given stdin/stdout (or /dev/null), stderr appended to `log`, no other
// descriptor inherited (a daemon holding a CTest pipe would keep CTest waiting).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in, int out,
    const std::filesystem::path& log)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int devNull = ::open("/dev/null", O_RDWR);
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(in >= 0 ? in : devNull, 0);
    ::dup2(out >= 0 ? out : devNull, 1);
    ::dup2(err >= 0 ? err : devNull, 2);
    ::close_range(3, ~0U, 0);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
}

// Reads until EOF or a newline (when `line`), waiting at most `timeoutMs` in all.
std::optional<std::string> readFrom(int fd, bool line, int timeoutMs)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        if (line && text.find('\n') != std::string::npos)
            return text.substr(0, text.find('\n'));
    }
}

// Waits for any process (not only a child) to end, within a bound.
bool waitForExit(pid_t pid, int timeoutMs)
{
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd p { fd, POLLIN, 0 };
    int ready;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pid of the owner of `name` on the bus at `address`; with `waitForIt`, first waits (bounded)
// for the name to get an owner (the keyring's starter returns a moment before the daemon has
// taken its name). Uses a private connection: the process's shared session connection is left alone.
std::expected<pid_t, std::string> ownerOf(const std::string& address, const char* name, bool waitForIt)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    struct State {
        bool appeared = false;
    } state { !waitForIt };
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    std::expected<pid_t, std::string> result = std::unexpected(std::string());
    if (!bus) {
        result = std::unexpected(std::string("cannot connect to the private bus: ") + error->message);
        g_error_free(error);
    } else {
        const guint watch = g_bus_watch_name_on_connection(
            bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
                static_cast<State*>(data)->appeared = true;
            },
            nullptr, &state, nullptr);
        bool timedOut = !waitForIt;
        GSource* timer = g_timeout_source_new(startTimeoutMs);
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &timedOut, nullptr);
        g_source_attach(timer, context);
        while (!state.appeared && !timedOut)
            g_main_context_iteration(context, TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
        g_bus_unwatch_name(watch);

        if (!state.appeared) {
            result = std::unexpected(std::string(name) + " did not appear on the private bus in time");
        } else {
            GVariant* reply
                = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "GetConnectionUnixProcessID", g_variant_new("(s)", name),
                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, startTimeoutMs, nullptr, &error);
            if (!reply) {
                result = std::unexpected(std::string("no pid for ") + name + ": " + error->message);
                g_error_free(error);
            } else {
                guint32 pid = 0;
                g_variant_get(reply, "(u)", &pid);
                g_variant_unref(reply);
                result = static_cast<pid_t>(pid);
            }
        }
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    // Let the watch's last callbacks go before the context does.
    while (g_main_context_iteration(context, FALSE)) { }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return result;
}

} // namespace

std::vector<std::string> PrivateSecretService::environment() const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const auto name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "XDG_DATA_HOME" && name != "XDG_RUNTIME_DIR"
            && name != "XDG_CONFIG_HOME" && name != "XDG_CACHE_HOME" && name != "DBUS_SESSION_BUS_ADDRESS"
            && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            env.emplace_back(entry);
    }
    env.push_back("HOME=" + folder().string());
    env.push_back("XDG_DATA_HOME=" + (folder() / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (folder() / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (folder() / "cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (folder() / "run").string());
    if (!busAddress_.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    return env;
}

std::expected<std::unique_ptr<PrivateSecretService>, std::string> PrivateSecretService::start(Keyring keyring)
{
    std::unique_ptr<PrivateSecretService> service(new PrivateSecretService);
    // gnome-keyring daemonizes; as a subreaper this process inherits it and can reap it at the end.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    auto folder = TemporaryDirectory::create("lumetta-secrets");
    if (!folder)
        return std::unexpected(folder.error());
    service->folder_ = std::move(*folder);
    for (const char* sub : { "data", "config", "cache", "run" })
        ::mkdir((service->folder() / sub).c_str(), 0700);
    const auto log = service->folder() / "daemons.log";
    auto failed = [&](std::string why) {
        return std::unexpected(why + "\n" + fileText(log)); // the destructor cleans up
    };

    {
        Pipe address;
        service->busPid_
            = spawn({ "dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=unix:dir=" + (service->folder() / "run").string(), "--print-address=1" },
                service->environment(), -1, address.write, log);
        address.closeWrite();
        auto line = readFrom(address.read, true, startTimeoutMs);
        if (!line || line->empty())
            return failed("dbus-daemon did not start (is dbus-daemon installed?)");
        service->busAddress_ = *line;
    }
    if (keyring == Keyring::none)
        return service;
    {
        Pipe password;
        Pipe output;
        const pid_t starter
            = spawn({ "gnome-keyring-daemon", "--daemonize", "--unlock", "--components=secrets" },
                service->environment(), password.read, output.write, log);
        password.closeRead();
        output.closeWrite();
        // Any password will do: this keyring lives only as long as the test.
        [[maybe_unused]] auto written = ::write(password.write, "lumetta-test", 12);
        password.closeWrite();
        // The starter returns once the daemon is on the bus; its child keeps no pipe of ours.
        const auto done = readFrom(output.read, false, startTimeoutMs);
        int status = 0;
        if (!done) {
            ::kill(starter, SIGKILL);
            ::waitpid(starter, &status, 0);
            return failed("gnome-keyring-daemon did not start in time");
        }
        ::waitpid(starter, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return failed("gnome-keyring-daemon failed (is gnome-keyring installed?)");
    }
    if (auto owner = ownerOf(service->busAddress_, "org.freedesktop.secrets", true); !owner)
        return failed(owner.error());
    return service;
}

PrivateSecretService::~PrivateSecretService()
{
    // Whoever holds the name now: the keyring we started, or one the bus activated on demand.
    if (auto keyring = busAddress_.empty() ? std::unexpected(std::string())
                                           : ownerOf(busAddress_, "org.freedesktop.secrets", false)) {
        ::kill(*keyring, SIGTERM);
        if (waitForExit(*keyring, stopTimeoutMs))
            ::waitpid(*keyring, nullptr, WNOHANG); // ours once orphaned to us
    }
    if (busPid_ > 0) {
        ::kill(busPid_, SIGTERM);
        if (!waitForExit(busPid_, stopTimeoutMs))
            ::kill(busPid_, SIGKILL);
        ::waitpid(busPid_, nullptr, 0);
    }
}

namespace {
PrivateSecretService* currentService = nullptr;
GDBusConnection* sharedBus = nullptr;
} // namespace

void SecretServiceEnvironment::SetUp()
{
    auto started = PrivateSecretService::start(keyring_);
    ASSERT_TRUE(started.has_value()) << "private Secret Service: " << started.error();
    service_ = std::move(*started);
    currentService = service_.get();
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        previousAddress_ = previous;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", service_->busAddress().c_str(), 1);
    // Hold the process's session connection with exit-on-close off, so stopping the bus at the
    // end does not end the test process whatever code made the connection.
    sharedBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(sharedBus, nullptr);
    g_dbus_connection_set_exit_on_close(sharedBus, FALSE);
}

void SecretServiceEnvironment::TearDown()
{
    currentService = nullptr;
    service_.reset();
    if (sharedBus)
        g_object_unref(std::exchange(sharedBus, nullptr));
    if (previousAddress_)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

PrivateSecretService* SecretServiceEnvironment::current()
{
    return currentService;
}

} // namespace lumetta::testing
