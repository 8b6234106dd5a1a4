/*
 * Serves the device's URL socket: each line of a connection is one request, each request gets
 * exactly one answer line, and answers leave in request order even when they become known out of
 * order. accept() wires every new socket to a reader lambda that refuses bad lines at once and
 * passes good ones to the handler; an Answers object shared by that lambda, the Reply and a
 * timeout task collects results and writes each as soon as all earlier ones are known.
 */
#include "device/system/DeviceUrlServer.h"

#include "platform/ipc/DeepLink.h"
#include "platform/ipc/LineReader.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/json/Json.h"
#include "platform/json/JsonParser.h"

#include <QLocalSocket>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <unistd.h>

namespace lumetta::device {
namespace {

struct Answer {
    bool opened = false;
    std::string error;
};

// A refusal with a known reason gives {"opened":false,"error":"not JSON"}; one with an empty
// reason is just {"opened":false}.
QByteArray answerLine(const Answer& answer)
{
    Json line { { "opened", answer.opened } };
    if (!answer.opened && !answer.error.empty())
        line["error"] = answer.error;
    return QByteArray::fromStdString(dumpJson(line)) + '\n';
}

// The answers of one connection, written in request order as they become known.
struct Answers {
    QPointer<QLocalSocket> socket;
    std::deque<std::optional<Answer>> pending;
    std::size_t answered = 0; // requests before `pending` that are already written

    // Returns the request's index counted over the whole connection: with answered = 2 and one
    // slot still pending, the new slot is 2 + 2 - 1 = 3.
    std::size_t add()
    {
        pending.emplace_back();
        return answered + pending.size() - 1;
    }

    void set(std::size_t index, Answer answer)
    {
        // An index already written or never handed out is ignored; a timeout that fires after the
        // handler answered ends here or at the filled slot.
        if (index < answered || index - answered >= pending.size())
            return;
        auto& slot = pending[index - answered];
        if (slot)
            return; // only the first answer counts
        slot = std::move(answer);
        // Writes the run of known answers at the front: if request 4 is answered before request 3,
        // nothing goes out until 3 is known, then both do.
        while (!pending.empty() && pending.front()) {
            const QByteArray line = answerLine(*pending.front());
            pending.pop_front();
            ++answered;
            // After the socket is gone answers are still consumed in order, just not written.
            if (socket)
                socket->write(line);
        }
    }
};

struct Request {
    QString url;
    QString from;
};

std::expected<Request, std::string> parseRequest(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    auto json = parseJsonText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!json) {
        return std::unexpected(json.error() == JsonTextError::tooDeep
                ? "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"
                : std::string("not JSON"));
    }
    if (!json->is_object())
        return std::unexpected("not a JSON object");
    auto url = json->find("open");
    if (url == json->end() || !url->is_string())
        return std::unexpected("no \"open\" string");
    Request request { QString::fromStdString(url->get<std::string>()), {} };
    if (auto from = json->find("from"); from != json->end()) {
        if (!from->is_string())
            return std::unexpected("\"from\" is not a string");
        request.from = QString::fromStdString(from->get<std::string>());
    }
    // Only URLs with the deep-link scheme are also parsed as deep links; either failure's message
    // becomes the refusal.
    if (auto text = ipc::checkLinkText(request.url); !text)
        return std::unexpected(text.error());
    if (ipc::hasDeepLinkScheme(request.url)) {
        if (auto link = ipc::parseDeepLink(request.url); !link)
            return std::unexpected(link.error());
    }
    return request;
}

} // namespace

DeviceUrlServer::DeviceUrlServer(Handler handler, QObject* parent)
    : DeviceUrlServer(std::move(handler), Limits {}, parent)
{
}

DeviceUrlServer::DeviceUrlServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , limits_(limits)
{
    connect(&server_, &ipc::PrivateLocalServer::newConnection, this, &DeviceUrlServer::accept);
}

DeviceUrlServer::~DeviceUrlServer() = default;

QString DeviceUrlServer::defaultSocketName()
{
    return ipc::defaultSocketPath(
        "LUMETTA_DEVICE_SOCKET", QStringLiteral("lumetta-device-%1").arg(::getuid()));
}

std::expected<void, std::string> DeviceUrlServer::listen(const QString& name)
{
    auto listening = server_.listen(name);
    if (listening)
        return {};
    if (listening.error().kind == ipc::ListenFailure::Kind::inUse)
        return std::unexpected("another device is listening on " + name.toStdString());
    return std::unexpected(listening.error().message);
}

void DeviceUrlServer::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The answers and line reader live in shared pointers captured by the lambdas, so replies
        // and timeouts arriving after the socket is deleted still find them.
        auto answers = std::make_shared<Answers>();
        answers->socket = socket;
        auto reader = std::make_shared<ipc::LineReader>(limits_.maxLineBytes);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket = QPointer<QLocalSocket>(socket), answers, reader] {
            if (!socket)
                return;
            for (const ipc::LineReader::Line& line : reader->feed(socket->readAll())) {
                // Counted before add(), so `waiting` is the number of earlier requests whose
                // answers are not written yet; with maxPending 256, a request finding 256 waiting
                // is refused.
                const std::size_t waiting = answers->pending.size();
                const std::size_t index = answers->add();
                if (line.overlong) {
                    answers->set(index,
                        { false, "line longer than " + std::to_string(reader->maxBytes()) + " bytes" });
                    continue;
                }
                if (waiting >= limits_.maxPending) {
                    answers->set(index,
                        { false,
                            "too many requests waiting on this connection (" + std::to_string(waiting)
                                + ")" });
                    continue;
                }
                auto request = parseRequest(line.text);
                // A parse failure returns its own reason; a missing handler gives "nothing opens
                // URLs here".
                if (!request || !handler_) {
                    answers->set(index, { false, request ? "nothing opens URLs here" : request.error() });
                    continue;
                }
                // Every request is answered: by the handler, or by its deadline.
                const Seconds timeout = limits_.requestTimeout;
                MainQueue::main().asyncAfter(timeout, [answers, index, timeout] {
                    answers->set(index,
                        { false,
                            "no answer within " + std::to_string(static_cast<int>(timeout.count())) + " s" });
                });
                // The handler may answer at once or later; the answers object outlives the socket.
                handler_(request->url, request->from, Reply([answers, index](bool opened, std::string error) {
                    answers->set(index, { opened, std::move(error) });
                }));
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The first read handles bytes that arrived before readyRead was connected.
        read();
    }
}

} // namespace lumetta::device
