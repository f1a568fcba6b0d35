// The hosted forms' stand-in: a form per identifier whose submission stays on this origin, its
// two kinds of link, the manual's page, and identifiers that are no form.

#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

namespace backendsim::test {
namespace {

TEST(HostedFormsEndpointTest, AFormLinksOutTwiceAndSubmitsToAThankYouPageOfItsOrigin)
{
    BackendSimProcess backend;
    const SimResponse form = backend.request("GET", "/embed/dUdU0V?alignLeft=1&transparentBackground=1");
    EXPECT_EQ(form.status, 200);
    EXPECT_EQ(form.header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(form.body.find("action=\"/embed/dUdU0V/submit\""), std::string::npos);
    EXPECT_NE(form.body.find("target=\"_blank\""), std::string::npos);
    EXPECT_NE(form.body.find("href=\"https://example.com/\""), std::string::npos);

    const SimResponse thanks = backend.request("POST", "/embed/dUdU0V/submit", {{"content-type", "application/x-www-form-urlencoded"}}, "message=It+broke");
    EXPECT_EQ(thanks.status, 200);
    EXPECT_NE(thanks.body.find("Thank you!"), std::string::npos);
    EXPECT_EQ(backend.request("GET", "/embed/dUdU0V/submit").status, 405);
    EXPECT_EQ(backend.request("GET", "/manual/").status, 200);
}

TEST(HostedFormsEndpointTest, AnIdentifierThatIsNoFormFindsNothing)
{
    BackendSimProcess backend;
    for (const char* path : {"/embed/", "/embed/a%3Cb", "/embed/../manual", "/embed/x/y"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(backend.request("GET", path).status, 404);
    }
}

} // namespace
} // namespace backendsim::test
