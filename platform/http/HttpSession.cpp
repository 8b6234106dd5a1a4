/*
 * Wraps each request in a detail::Transfer, copies the session's response-size limit into it and
 * hands it to the worker, whose submit() returns the task id. Cancelling and stopping are passed
 * on to the worker, and the destructor stops and joins it.
 */
#include "platform/http/HttpSession.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/http/HttpWorker.h"

#include <utility>

namespace lumetta {

// configuration_ is declared before worker_, so the worker is built from the configuration already
// moved in; reordering the members would give it a moved-from one.
HttpSession::HttpSession(HttpSessionConfiguration configuration)
    : configuration_(std::move(configuration))
    , worker_(detail::HttpWorker::make(configuration_))
{
}

HttpSession::~HttpSession()
{
    // Here rather than in the worker's destructor: stopAll() may hold the worker a little longer.
    worker_->requestStop(detail::Stop::cancelTasks);
    // Joining after requestStop lets the cancelled tasks' completions run on the worker before the
    // destructor returns.
    worker_->join();
}

HttpTaskId HttpSession::send(HttpRequest request, Completion completion)
{
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->request = std::move(request);
    transfer->maximumResponseSize = configuration_.maximumResponseSize;
    transfer->completion = std::move(completion);
    return worker_->submit(std::move(transfer));
}

HttpTaskId HttpSession::upload(
    HttpRequest request, MultipartForm form, Progress progress, Completion completion)
{
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->request = std::move(request);
    transfer->maximumResponseSize = configuration_.maximumResponseSize;
    // An upload never sends request.body; the form takes its place.
    transfer->request.body.reset();
    transfer->form = std::move(form);
    transfer->progress = std::move(progress);
    transfer->completion = std::move(completion);
    return worker_->submit(std::move(transfer));
}

void HttpSession::cancel(HttpTaskId task)
{
    worker_->cancel(task);
}

void HttpSession::cancelAll()
{
    worker_->cancelAll();
}

HttpSession& HttpSession::shared()
{
    // Never destroyed: its worker stops with the others, before the process is torn down.
    static HttpSession* session = [] {
        HttpSessionConfiguration configuration;
        // Only the CA file comes from the deployment; the timeouts and size limit keep their
        // defaults.
        configuration.caFile = DeploymentSettings::current().caFile;
        return new HttpSession(std::move(configuration));
    }();
    return *session;
}

void HttpSession::stopAll()
{
    // Goes to the worker class as a whole, not to this session's worker, so the shared session is
    // stopped along with the others.
    detail::HttpWorker::stopEvery(detail::Stop::cancelTasks);
}

} // namespace lumetta
