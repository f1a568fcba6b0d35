#pragma once

// The hosted-forms service's stand-in: an embeddable form per identifier ("/embed/<id>") whose
// submission lands on a thank-you page of the same origin, with a link that asks for a new window
// and one to another site; and the manual's root page ("/manual/").

#include <BackendSimulator/http/HttpMessage.h>

#include <string_view>

namespace backendsim {

class HostedForms {
public:
    static bool serves(std::string_view path);
    HttpResponse handle(const HttpRequest& request) const;
};

} // namespace backendsim
