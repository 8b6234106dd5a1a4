#include "device/automation/HeadlessSession.h"

#include "platform/automation/CommandLine.h"
#include "platform/runtime/MainQueue.h"

#include <cerrno>
#include <unistd.h>

namespace lumetta::device {

std::expected<nlohmann::json, std::string> parseCommand(const QByteArray& line)
{
    auto parsed = automation::parseCommandLine(line);
    if (!parsed)
        return parsed;
    if (!parsed->is_object() || !parsed->contains("cmd") || !(*parsed)["cmd"].is_string())
        return std::unexpected(std::string(R"(a command is a JSON object with a "cmd" string)"));
    return parsed;
}

HeadlessSession::HeadlessSession(int inputFd, std::FILE* output, Runner runner, QObject* parent)
    : QObject(parent)
    , inputFd_(inputFd)
    , output_(output)
    , runner_(std::move(runner))
{
    if (inputFd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(inputFd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readInput(); });
    }
}

HeadlessSession::~HeadlessSession()
{
    *alive_ = false;
}

void HeadlessSession::readInput()
{
    char buffer[4096];
    const ssize_t count = ::read(inputFd_, buffer, sizeof buffer);
    if (count > 0) {
        feed(QByteArray(buffer, static_cast<qsizetype>(count)));
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of input (or a read error, which ends it the same way).
    notifier_->setEnabled(false);
    endOfInput();
}

void HeadlessSession::feed(const QByteArray& bytes)
{
    pending_ += bytes;
    qsizetype newline;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        QByteArray line = pending_.left(newline).trimmed();
        pending_.remove(0, newline + 1);
        if (!line.isEmpty())
            lines_.push_back(std::move(line));
    }
    runNext();
}

void HeadlessSession::endOfInput()
{
    // A last command without its newline still counts.
    if (const QByteArray rest = pending_.trimmed(); !rest.isEmpty())
        lines_.push_back(rest);
    pending_.clear();
    inputEnded_ = true;
    runNext();
}

void HeadlessSession::runNext()
{
    while (!running_ && !lines_.empty()) {
        const QByteArray line = std::move(lines_.front());
        lines_.pop_front();
        auto command = parseCommand(line);
        if (!command) {
            answer({ { "ok", false }, { "error", command.error() } });
            continue;
        }
        running_ = true;
        // The reply may come inside the call or later; either way the next command starts from
        // the main queue, so a long script cannot grow the stack.
        runner_(
            *command, [this, alive = alive_, answered = std::make_shared<bool>(false)](nlohmann::json reply) {
                if (!*alive || *answered)
                    return;
                *answered = true;
                answer(reply);
                running_ = false;
                MainQueue::main().async([this, alive] {
                    if (*alive)
                        runNext();
                });
            });
    }
    if (!running_ && lines_.empty() && inputEnded_)
        Q_EMIT finished();
}

void HeadlessSession::answer(const nlohmann::json& reply)
{
    const QByteArray line = automation::answerLine(reply);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), output_);
    std::fflush(output_);
}

} // namespace lumetta::device
