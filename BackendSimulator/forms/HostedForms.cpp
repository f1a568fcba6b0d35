/*
 * Answers requests for embeddable forms, their submission and a manual page with small fixed HTML
 * documents. A caller asks serves() first and passes only accepted paths to handle(), which picks
 * the page from the path and then checks the method. Nothing is stored: a submission's message is
 * not read, and the thank-you page depends only on the identifier.
 */
#include <BackendSimulator/forms/HostedForms.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace backendsim {

namespace {

constexpr std::string_view embedPrefix = "/embed/";
constexpr std::string_view manualPath = "/manual/";

// Form identifiers are short runs of letters and digits; nothing else reaches a page.
bool isFormID(std::string_view id)
{
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char may hold.
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Title and body go into the HTML unescaped, so callers may pass only fixed markup or identifiers
// that isFormID has accepted.
HttpResponse page(int status, const std::string& title, const std::string& body)
{
    HttpResponse response;
    response.status = status;
    response.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                    "</title></head><body>" + body + "</body></html>";
    response.headers.emplace_back("content-type", "text/html; charset=utf-8");
    // The form is meant to be embedded, never to run another site's script.
    response.headers.emplace_back("content-security-policy", "default-src 'self'; style-src 'unsafe-inline'");
    return response;
}

// The form's action is a path without a host, so the submission returns to the origin that served
// the page.
HttpResponse formPage(const std::string& id)
{
    return page(200, "Form " + id,
                "<form id=\"form\" method=\"post\" action=\"/embed/" + id + "/submit\">"
                "<label>Describe it <textarea name=\"message\" id=\"message\"></textarea></label>"
                "<button type=\"submit\" id=\"submit\">Submit</button></form>"
                "<p><a id=\"newWindow\" href=\"/manual/\" target=\"_blank\">Open the manual</a></p>"
                "<p><a id=\"elsewhere\" href=\"https://example.com/\">Somewhere else</a></p>");
}

} // namespace

bool HostedForms::serves(std::string_view path)
{
    return path.starts_with(embedPrefix) || path == manualPath || path == "/manual";
}

HttpResponse HostedForms::handle(const HttpRequest& request) const
{
    const std::string_view path = request.path;
    if (path == manualPath || path == "/manual") {
        if (request.method != "GET" && request.method != "HEAD") {
            return HttpResponse::empty(405);
        }
        return page(200, "Quenda manual", "<h1>Quenda manual</h1><p>The stand-in's manual.</p>");
    }
    // Relies on serves() having accepted the path: the prefix is cut off without a test, and
    // substr throws if the path is shorter than the prefix.
    std::string_view rest = path.substr(embedPrefix.size());
    // "/embed/abc/submit" leaves "abc/submit" and then the identifier "abc". "/embed/submit" has
    // no second slash, so there "submit" is itself the identifier.
    const bool submit = rest.ends_with("/submit");
    if (submit) {
        rest.remove_suffix(std::string_view("/submit").size());
    }
    // Comes before the method checks, so a malformed identifier gets 404 whatever the method. An
    // extra slash or an empty identifier ends here too.
    if (!isFormID(rest)) {
        return HttpResponse::json(404, Json{{"message", "no such form"}});
    }
    const std::string id(rest);
    if (submit) {
        if (request.method != "POST") {
            return HttpResponse::empty(405);
        }
        return page(200, "Thank you", "<h1 id=\"thanks\">Thank you!</h1><p>Your answer to form " + id +
                                          " was received.</p>");
    }
    // HEAD gets the same response as GET, body included; leaving out the body is up to the code
    // that writes the response.
    if (request.method != "GET" && request.method != "HEAD") {
        return HttpResponse::empty(405);
    }
    return formPage(id);
}

} // namespace backendsim
