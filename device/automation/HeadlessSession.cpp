/*
 * Reads commands from a file descriptor, splits them into frames with CommandFramer, runs them one
 * at a time through the runner and writes each answer as a flushed line to the output stream.
 * running_ allows only one command in flight while frames_ queues the rest. finished is emitted
 * when input has ended, nothing is queued and no command is running.
 */
#include "device/automation/HeadlessSession.h"

#include "platform/automation/CommandLine.h"
#include "platform/runtime/MainQueue.h"

#include <cerrno>
#include <unistd.h>

namespace lumetta::device {

HeadlessSession::HeadlessSession(int inputFd, std::FILE* output, Runner runner, QObject* parent)
    : QObject(parent)
    , inputFd_(inputFd)
    , output_(output)
    , runner_(std::move(runner))
{
    // With a negative descriptor no notifier is made, so nothing is read from it.
    if (inputFd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(inputFd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readInput(); });
    }
}

// alive_ is shared with pending reply callbacks and queued tasks, so any that fire after
// destruction do nothing.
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
    // Interrupted or not-ready reads are ignored; the next activation tries again.
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // End of input (or a read error, which ends it the same way).
    notifier_->setEnabled(false);
    endOfInput();
}

void HeadlessSession::feed(const QByteArray& bytes)
{
    for (automation::CommandFramer::Frame& frame : framer_.feed(bytes))
        frames_.push_back(std::move(frame));
    runNext();
}

void HeadlessSession::endOfInput()
{
    for (automation::CommandFramer::Frame& frame : framer_.finish())
        frames_.push_back(std::move(frame));
    inputEnded_ = true;
    runNext();
}

void HeadlessSession::runNext()
{
    while (!running_ && !frames_.empty()) {
        const automation::CommandFramer::Frame command = std::move(frames_.front());
        frames_.pop_front();
        // A frame that failed to parse is answered with its error and skipped without calling the
        // runner.
        if (!command) {
            answer({ { "ok", false }, { "error", command.error() } });
            continue;
        }
        running_ = true;
        // The reply may come inside the call or later; either way the next command starts from
        // the main queue, so a long script cannot grow the stack.
        runner_(
            *command, [this, alive = alive_, answered = std::make_shared<bool>(false)](nlohmann::json reply) {
                // A runner that replies twice gets only its first reply written.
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
    if (!running_ && frames_.empty() && inputEnded_)
        Q_EMIT finished();
}

void HeadlessSession::answer(const nlohmann::json& reply)
{
    const QByteArray line = automation::answerLine(reply);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), output_);
    std::fflush(output_);
}

} // namespace lumetta::device
