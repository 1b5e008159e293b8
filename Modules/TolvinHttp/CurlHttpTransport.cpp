// The libcurl transport behind HttpClient: one easy handle per transfer in a multi handle
// taken from the transport's pool of idle ones.
#include "Platform/HttpTransport.hpp"
#include "Platform/Log.hpp"
#include "Platform/Url.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <exception>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace tolvin {

namespace {

using SteadyClock = std::chrono::steady_clock;

const Logger httpLog { "com.tolvin.core", "http" };

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// libcurl needs its global set-up before other calls. The static runs it once even when threads
// race, and keeps the result, so after a failure every later attempt throws the same error.
void initializeCurlOnce()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw HttpError(HttpError::Kind::other, curl_easy_strerror(result));
}

// curl_easy_setopt is variadic and converts nothing, so the value's type has to be exactly the one
// the option expects. That is why callers write 1L or cast to long or curl_off_t: a plain int
// would be read as the wrong size on some platforms.
template<typename Value>
void setOption(CURL* easy, CURLoption option, Value value)
{
    if (const CURLcode result = curl_easy_setopt(easy, option, value); result != CURLE_OK)
        throw HttpError(HttpError::Kind::other, curl_easy_strerror(result));
}

SteadyClock::duration idleTimeout(std::chrono::duration<double> timeout)
{
    using namespace std::chrono;
    // Written as "not greater than zero" so that NaN lands here too, with zero and negative
    // values.
    if (!(timeout.count() > 0))
        return milliseconds(1);
    // The cap of 8,760 hours keeps a huge or infinite time-out from overflowing the clock's
    // integer ticks.
    return duration_cast<SteadyClock::duration>(std::min<duration<double>>(timeout, hours(24 * 365)));
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For " a b " the first kept character is at 1 and the last at 3, which gives the three
    // characters "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The code of a status line ("HTTP/1.1 200 OK", "HTTP/2 404"); 0 when there is none.
int statusCode(std::string_view statusLine)
{
    const size_t space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return 0;
    const std::string_view rest = statusLine.substr(space + 1);
    int code = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // The number must be exactly three digits long. "200 OK" stops after 3 characters and passes;
    // "2000" stops after 4 and gives 0; "20" ends where the text does but fails the range check.
    if (error != std::errc {} || end != rest.data() + std::min<size_t>(rest.size(), 3) || code < 100 || code > 999)
        return 0;
    return code;
}

// Maps libcurl's own results only. The idle time-out is raised in run() and doesn't pass through
// here; no time limit is set on the handle, so a time-out seen here comes from libcurl's built-in
// limits, such as the one on connecting.
HttpError::Kind errorKind(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Kind::timedOut;
    case CURLE_COULDNT_CONNECT:
        return HttpError::Kind::cannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpError::Kind::cannotFindHost;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpError::Kind::badURL;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpError::Kind::tooManyRedirects;
    default:
        return HttpError::Kind::other;
    }
}

// Keeps an easy handle in a multi handle for one transfer.
class MultiMembership {
public:
    // Owns neither handle. If adding fails, the constructor throws and the destructor doesn't run,
    // so a handle that was never added is not removed.
    MultiMembership(CURLM* multi, CURL* easy) : m_multi(multi), m_easy(easy)
    {
        if (const CURLMcode result = curl_multi_add_handle(multi, easy); result != CURLM_OK)
            throw HttpError(HttpError::Kind::other, curl_multi_strerror(result));
    }
    // Has to happen before the easy handle is cleaned up and before the multi handle goes back to
    // the pool. Being a local of run() ensures both.
    ~MultiMembership() { curl_multi_remove_handle(m_multi, m_easy); }
    MultiMembership(const MultiMembership&) = delete;
    MultiMembership& operator=(const MultiMembership&) = delete;

private:
    CURLM* m_multi;
    CURL* m_easy;
};

// One request from start to end. libcurl's callbacks run inside curl_multi_perform on
// the calling thread, so they call the caller's handlers directly; an exception from a
// handler is parked, the transfer aborted, and the exception rethrown outside libcurl.
class Transfer {
public:
    // The request and both handlers are kept by reference and must outlive the object.
    Transfer(const HttpRequest& request, const HttpClient::Options& options, const HttpClient::ResponseHeadHandler& onHead,
        const HttpClient::BodyHandler& onBody);
    // libcurl holds the addresses of this object and of its error buffer, so it can be neither
    // copied nor moved.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Meant for one call per object, since the flags and the header state are not reset.
    void run(CURLM* multi, const std::stop_token& stopToken);

private:
    static size_t receiveHeaderLine(char* data, size_t size, size_t count, void* context);
    static size_t receiveBody(char* data, size_t size, size_t count, void* context);
    static int observeProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);

    void configure(const HttpClient::Options& options);
    void configureMethodAndBody();
    void configureHeaders(const HttpClient::Options& options);
    void configureHostOverrides(const HttpClient::Options& options);
    void headerLine(std::string_view line);
    bool isFinalHead();
    bool leavesOrigin(std::string_view location) const;
    void deliverHead();
    size_t body(std::string_view bytes);
    std::optional<CURLcode> completion(CURLM* multi) const;
    void finish(CURLcode result);
    void waitForActivity(CURLM* multi) const;

    const HttpRequest& m_request;
    const HttpClient::ResponseHeadHandler& m_onHead;
    const HttpClient::BodyHandler& m_onBody;
    const SteadyClock::duration m_idleTimeout;
    EasyHandle m_easy;
    // libcurl keeps only a pointer to this list and to m_connectTo, so both must live as long as
    // the transfer.
    HeaderList m_headers;
    HeaderList m_connectTo;
    // Starts out empty so that finish() can tell whether libcurl wrote a message.
    std::array<char, CURL_ERROR_SIZE> m_errorBuffer {};

    // The header block being read; a redirect or an interim reply starts another.
    int m_status = 0;
    std::vector<HttpHeaders::Field> m_fields;
    bool m_isHeadDelivered = false;

    // Set when the body handler asks to stop, and also when a redirect is refused. Either way
    // libcurl reports an error for the abort, and finish() uses this flag to treat it as a normal
    // end.
    bool m_isStoppedByHandler = false;
    bool m_isRedirectRefused = false;
    std::exception_ptr m_handlerError;
    // Moves forward on header lines, on body data after its handler returns, and on any change in
    // the byte counts. The idle time-out is measured from here, so it limits silence and not the
    // total length of a transfer.
    SteadyClock::time_point m_lastActivity = SteadyClock::now();
    curl_off_t m_transferredBytes = 0;
};

Transfer::Transfer(const HttpRequest& request, const HttpClient::Options& options, const HttpClient::ResponseHeadHandler& onHead,
    const HttpClient::BodyHandler& onBody)
    : m_request(request)
    , m_onHead(onHead)
    , m_onBody(onBody)
    , m_idleTimeout(idleTimeout(request.timeout))
    , m_easy(curl_easy_init())
{
    if (!m_easy)
        throw HttpError(HttpError::Kind::other, "could not create a transfer handle");
    configure(options);
}

void Transfer::configure(const HttpClient::Options& options)
{
    CURL* easy = m_easy.get();
    setOption(easy, CURLOPT_URL, m_request.url.c_str());
    // Without this libcurl may use signals to time out name lookups, which doesn't work in a
    // process with several threads.
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    // Other schemes would let a redirect read local files or reach other services.
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FOLLOWLOCATION, m_request.followsRedirects ? 1L : 0L);
    setOption(easy, CURLOPT_MAXREDIRS, static_cast<long>(HttpRequest::maximumRedirects));
    // Every encoding libcurl can decode, decoded before the body reaches the caller.
    setOption(easy, CURLOPT_ACCEPT_ENCODING, "");
    // A proxy tunnel's own "200 Connection established" is not the reply.
    setOption(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // With no proxy given, libcurl still looks at the usual proxy environment variables.
    if (options.proxy)
        setOption(easy, CURLOPT_PROXY, options.proxy->c_str());
    configureHostOverrides(options);
    setOption(easy, CURLOPT_ERRORBUFFER, m_errorBuffer.data());
    setOption(easy, CURLOPT_HEADERFUNCTION, &Transfer::receiveHeaderLine);
    setOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(this));
    setOption(easy, CURLOPT_WRITEFUNCTION, &Transfer::receiveBody);
    setOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(this));
    setOption(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::observeProgress);
    setOption(easy, CURLOPT_XFERINFODATA, static_cast<void*>(this));
    // libcurl calls the progress function only when its "no progress" switch is off.
    setOption(easy, CURLOPT_NOPROGRESS, 0L);
    configureMethodAndBody();
    configureHeaders(options);
}

void Transfer::configureMethodAndBody()
{
    CURL* easy = m_easy.get();
    const std::string& method = m_request.method;
    // NOBODY tells libcurl that no body follows the reply. Sending "HEAD" as a custom method would
    // leave it waiting for the bytes that Content-Length announces. A body set on a HEAD request
    // is not sent.
    if (method == "HEAD") {
        setOption(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    // A GET with a body goes on: the post fields make it a POST, and the custom method at the end
    // puts the name GET back. A custom method also stays in force across redirects, so a PUT
    // remains a PUT.
    if (method == "GET" && m_request.body.empty())
        return;
    // The body is not copied: the request outlives the transfer.
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
    // The explicit size set above lets the body hold NUL bytes; without it libcurl would measure
    // the data as a C string.
    setOption(easy, CURLOPT_POSTFIELDS, m_request.body.data());
    // A plain POST stays plain so that a 303 (and a 301 or 302) turns it into a GET.
    if (method != "POST")
        setOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

void Transfer::configureHeaders(const HttpClient::Options& options)
{
    const auto append = [&](const std::string& line) {
        // The text is copied into the list. On failure the result is null and the old list is
        // untouched, still owned by m_headers. Later calls return the same head, and resetting the
        // pointer to a value it already holds would free the list, so only the first call stores
        // it.
        curl_slist* list = curl_slist_append(m_headers.get(), line.c_str());
        if (!list)
            throw std::bad_alloc();
        // Appending keeps the head of a list that exists.
        if (!m_headers)
            m_headers.reset(list);
    };
    // libcurl reads "Name:" with nothing after it as an order to leave that header out, and
    // "Name;" as a header with an empty value. So an empty value is written with a semicolon,
    // while the bare "Expect:" and "Content-Type:" below are removals.
    for (const auto& [name, value] : m_request.headers)
        append(value.empty() ? name + ";" : name + ": " + value);
    // Waiting for "100 Continue" only delays bodies; servers read them directly.
    if (!m_request.headers.contains("Expect"))
        append("Expect:");
    // A body goes with the type its request names, or with none: never libcurl's own
    // "application/x-www-form-urlencoded".
    if (!m_request.headers.contains("Content-Type"))
        append("Content-Type:");
    setOption(m_easy.get(), CURLOPT_HTTPHEADER, m_headers.get());
    // The request's own user agent wins even when it is empty, and an empty one sends no header at
    // all. A User-Agent among the request's headers beats both.
    const std::string& userAgent = m_request.userAgent ? *m_request.userAgent : options.userAgent;
    if (!m_request.headers.contains("User-Agent") && !userAgent.empty())
        setOption(m_easy.get(), CURLOPT_USERAGENT, userAgent.c_str());
}

void Transfer::configureHostOverrides(const HttpClient::Options& options)
{
    if (options.hostOverrides.empty())
        return;
    for (const auto& entry : options.hostOverrides) {
        // The form is host:port:address:port, so "a.test:443:b.test:8443" sends connections meant
        // for a.test on 443 to b.test on 8443. Only the connection is redirected: the URL, the
        // Host header and the name checked in TLS stay those of the request.
        const std::string line = entry.host + ':' + std::to_string(entry.port) + ':' + entry.address + ':' + std::to_string(entry.addressPort);
        curl_slist* list = curl_slist_append(m_connectTo.get(), line.c_str());
        if (!list)
            throw std::bad_alloc();
        if (!m_connectTo)
            m_connectTo.reset(list);
    }
    setOption(m_easy.get(), CURLOPT_CONNECT_TO, m_connectTo.get());
}

// Called by libcurl once for each complete header line. Any return value other than the size it
// passed in aborts the transfer, and no exception may cross libcurl's C frames, so one is stored
// for run() to rethrow.
size_t Transfer::receiveHeaderLine(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    try {
        std::string_view line(data, size * count);
        // Strips the line ending, so the blank line that closes a header block arrives as an empty
        // string, which headerLine() relies on.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        transfer.headerLine(line);
        transfer.m_lastActivity = SteadyClock::now();
        // A refused redirect's head is the reply; ending here keeps libcurl from following.
        if (transfer.m_isRedirectRefused)
            return 0;
        return size * count;
    } catch (...) {
        transfer.m_handlerError = std::current_exception();
        return 0;
    }
}

// The same contract as for header lines: the full size means go on, and CURL_WRITEFUNC_ERROR
// aborts.
size_t Transfer::receiveBody(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    try {
        return transfer.body(std::string_view(data, size * count));
    } catch (...) {
        transfer.m_handlerError = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

int Transfer::observeProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(context);
    // Upload counts too, so a large body being sent slowly doesn't look idle. The test is for any
    // change, not for growth, so a total that drops also counts as activity.
    if (downloaded + uploaded != transfer.m_transferredBytes) {
        transfer.m_transferredBytes = downloaded + uploaded;
        transfer.m_lastActivity = SteadyClock::now();
    }
    // Any other value would abort the transfer.
    return 0;
}

// Collects one header block at a time: a status line starts it, fields fill it and an empty line
// closes it. For a followed 302 and then a 200, the 302's fields are thrown away when the second
// status line arrives, and the handler sees only the 200.
void Transfer::headerLine(std::string_view line)
{
    // Trailer fields after a chunked body change nothing.
    if (m_isHeadDelivered)
        return;
    if (line.starts_with("HTTP/")) {
        m_status = statusCode(line);
        m_fields.clear();
        return;
    }
    if (line.empty()) {
        if (isFinalHead())
            deliverHead();
        return;
    }
    // A line that starts with a blank continues the field before it: "X-A: one" followed by "
    // two" becomes "one two".
    if ((line.front() == ' ' || line.front() == '\t') && !m_fields.empty()) {
        m_fields.back().second += ' ';
        m_fields.back().second += trimmed(line);
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    // Split at the first colon only, so "X-Host: a:80" keeps "a:80" as its value.
    m_fields.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
}

// Interim replies and the redirects libcurl is about to follow are not the reply. A
// redirect the request does not allow to leave its origin is, and ends the transfer.
bool Transfer::isFinalHead()
{
    // A status line that could not be read counts as 0 and stops here too; deliverHead() raises
    // the error if nothing better follows.
    if (m_status < 200)
        return false;
    if (!m_request.followsRedirects || m_status >= 400 || m_status < 300)
        return true;
    const auto location = std::find_if(m_fields.begin(), m_fields.end(), [](const HttpHeaders::Field& field) { return equalsIgnoringASCIICase(field.first, "Location"); });
    // A 3xx without a Location, such as 304, can't be followed and so is the reply.
    if (location == m_fields.end())
        return true;
    // False means libcurl will follow, and the next status line starts a fresh block.
    if (m_request.followsRedirectsAcrossOrigins || !leavesOrigin(location->second))
        return false;
    // The first flag makes receiveHeaderLine() abort, the second makes finish() accept that abort.
    // The head is delivered in between, because headerLine() acts on the true returned here before
    // the callback ends.
    m_isRedirectRefused = true;
    m_isStoppedByHandler = true;
    httpLog.notice("http_redirect_refused", { { "url", m_request.url } });
    return true;
}

// Judged against the URL that answered, so a chain of redirects is judged hop by hop.
bool Transfer::leavesOrigin(std::string_view location) const
{
    const char* current = nullptr;
    curl_easy_getinfo(m_easy.get(), CURLINFO_EFFECTIVE_URL, &current);
    const auto base = Url::parse(current ? std::string_view(current) : std::string_view(m_request.url));
    // Whatever can't be judged counts as leaving: a base that doesn't parse, a location that
    // doesn't resolve, or a target without an origin. A relative location such as "/b" resolves to
    // the same origin and stays.
    if (!base)
        return true;
    const auto target = Url::resolve(location, *base);
    return !target || !target->origin() || target->origin() != base->origin();
}

// Usually called at the empty line that ends the final head. body() and finish() call it as well,
// for replies where no block was judged final, so the handler still gets a head before any body
// and before a successful end.
void Transfer::deliverHead()
{
    if (m_status == 0)
        throw HttpError(HttpError::Kind::other, "the reply has no status line");
    // Set before the handler runs, so a handler that throws is not called a second time.
    m_isHeadDelivered = true;
    HttpResponse head;
    head.statusCode = m_status;
    for (auto& [name, value] : m_fields)
        head.headers.add(name, value);
    const char* effectiveURL = nullptr;
    curl_easy_getinfo(m_easy.get(), CURLINFO_EFFECTIVE_URL, &effectiveURL);
    // After redirects this is the address that answered, not the one that was asked for.
    head.url = effectiveURL ? effectiveURL : m_request.url;
    httpLog.debug("http_response", { { "status", m_status }, { "url", head.url } });
    m_onHead(head);
}

size_t Transfer::body(std::string_view bytes)
{
    if (!m_isHeadDelivered)
        deliverHead();
    // For an empty chunk 0 is also the full size, so libcurl goes on, and the handler isn't called
    // with nothing.
    if (bytes.empty())
        return 0;
    // The stop is reported to libcurl as a write error, and the flag lets finish() tell it from a
    // real one.
    if (m_onBody(bytes) == HttpClient::BodyAction::stop) {
        m_isStoppedByHandler = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // Time the handler took is not time spent waiting for the server.
    m_lastActivity = SteadyClock::now();
    return bytes.size();
}

// Drives the transfer on the calling thread until it completes, and throws on a stop request, a
// handler's exception, a libcurl error or the idle time-out.
void Transfer::run(CURLM* multi, const std::stop_token& stopToken)
{
    const MultiMembership membership(multi, m_easy.get());
    // Declared after the membership so that it is destroyed first. Its destructor waits for a
    // callback already running on another thread, so no wake-up can reach the multi handle once
    // run() has ended.
    const std::stop_callback wakeOnStop(stopToken, [multi] { curl_multi_wakeup(multi); });
    // Starts the clock afresh, so time between construction and this call doesn't count as idle.
    m_lastActivity = SteadyClock::now();
    while (true) {
        // Checked before each round, so a request stopped beforehand sends nothing.
        if (stopToken.stop_requested())
            throw CancellationError();
        int running = 0;
        if (const CURLMcode result = curl_multi_perform(multi, &running); result != CURLM_OK)
            throw HttpError(HttpError::Kind::other, curl_multi_strerror(result));
        // Looked at before the completion, because libcurl knows a handler's exception only as a
        // write error, and finish() would report that instead.
        if (m_handlerError)
            std::rethrow_exception(m_handlerError);
        // Comes before the time-out check, so a transfer that has just finished is not reported as
        // timed out.
        if (const auto result = completion(multi)) {
            finish(*result);
            return;
        }
        if (SteadyClock::now() - m_lastActivity >= m_idleTimeout)
            throw HttpError(HttpError::Kind::timedOut, "no data arrived within the request's time-out");
        waitForActivity(multi);
    }
}

std::optional<CURLcode> Transfer::completion(CURLM* multi) const
{
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        // The result is copied out, as libcurl's message doesn't survive the removal of the easy
        // handle.
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy.get())
            return message->data.result;
    }
    return std::nullopt;
}

void Transfer::finish(CURLcode result)
{
    if (result == CURLE_OK) {
        if (!m_isHeadDelivered)
            deliverHead();
        return;
    }
    // The error is the abort asked for by the handler or by a refused redirect, so the transfer
    // ends normally.
    if (m_isStoppedByHandler)
        return;
    // The buffer holds the detailed message when libcurl wrote one; otherwise the general text for
    // the code is used.
    std::string detail = m_errorBuffer.front() != '\0' ? std::string(m_errorBuffer.data()) : std::string(curl_easy_strerror(result));
    throw HttpError(errorKind(result), std::move(detail));
}

// Until libcurl has work, a stop request wakes it, or the idle time-out falls due.
void Transfer::waitForActivity(CURLM* multi) const
{
    const auto remaining = m_idleTimeout - (SteadyClock::now() - m_lastActivity);
    // The cast rounds down, so 1 is added: 250.7 ms left becomes 251, and 0.4 ms becomes 1.
    // Without it the poll would return just short of the deadline and the loop would spin on zero
    // waits.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count() + 1;
    // A year is about 31.5 billion ms, far above INT_MAX. Cutting it down only makes run() wake
    // early and wait again.
    const int timeout = static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 1, INT_MAX));
    if (const CURLMcode result = curl_multi_poll(multi, nullptr, 0, timeout, nullptr); result != CURLM_OK)
        throw HttpError(HttpError::Kind::other, curl_multi_strerror(result));
}

// Idle multi handles, each with the connections its last transfer left open.
struct ConnectionPool {
    // Limits the idle handles, not the transfers running at once: a tenth parallel transfer still
    // gets a handle, but at most eight are kept afterwards.
    static constexpr size_t maximumIdleHandles = 8;

    // One multi handle, taken from the pool for one transfer and handed back after it.
    class Lease {
    public:
        // If acquire() throws, the lease was never built, so nothing is handed back.
        explicit Lease(ConnectionPool& pool) : m_pool(pool), m_handle(pool.acquire()) { }
        ~Lease() { m_pool.release(std::move(m_handle)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        CURLM* get() const { return m_handle.get(); }

    private:
        ConnectionPool& m_pool;
        MultiHandle m_handle;
    };

    std::mutex mutex;
    std::vector<MultiHandle> idleHandles;

    MultiHandle acquire()
    {
        {
            const std::lock_guard lock(mutex);
            if (!idleHandles.empty()) {
                // The handle returned last is taken first, as its connections are the likeliest to
                // be still open.
                MultiHandle handle = std::move(idleHandles.back());
                idleHandles.pop_back();
                return handle;
            }
        }
        // Outside the lock, so making a new handle doesn't hold up other threads.
        MultiHandle handle(curl_multi_init());
        if (!handle)
            throw HttpError(HttpError::Kind::other, "could not create a transfer handle");
        return handle;
    }

    void release(MultiHandle handle)
    {
        const std::lock_guard lock(mutex);
        // When the pool is full the handle stays in the parameter and is destroyed after the lock
        // is gone, which closes its connections.
        if (idleHandles.size() < maximumIdleHandles)
            idleHandles.push_back(std::move(handle));
    }
};

class CurlHttpTransport final : public HttpTransport {
public:
    CurlHttpTransport() { initializeCurlOnce(); }

    void stream(const HttpRequest& request, const HttpClient::Options& options, const HttpClient::ResponseHeadHandler& onHead,
        const HttpClient::BodyHandler& onBody, std::stop_token stopToken) const override
    {
        // Taken before the transfer is built, so it is given back after the transfer and its easy
        // handle are gone. Each call has a multi handle to itself, so calls on several threads
        // share only the pool, under its mutex.
        const ConnectionPool::Lease multi(m_pool);
        Transfer transfer(request, options, onHead, onBody);
        transfer.run(multi.get(), stopToken);
    }

private:
    mutable ConnectionPool m_pool;
};

} // namespace

} // namespace tolvin

// Each call makes a new transport with its own pool, and ownership passes to the caller.
extern "C" __attribute__((visibility("default"))) tolvin::HttpTransport* tolvinCreateHttpTransport()
{
    return new tolvin::CurlHttpTransport();
}
