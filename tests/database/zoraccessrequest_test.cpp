/*
 * Checks the text of the two requests sent to the access service, with no connection involved.
 * Fields are joined by ";" and the builders return nullopt when a field holds a separator or line
 * end, since the receiver could then no longer tell the fields or requests apart.
 */
#include "database/zoraccessrequest.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

TEST(AccessRequest, LockRequestFields) {
    struct Case {
        const char* name;
        std::string database, port, user;
        bool withPassword;
        // Becomes the last field only when withPassword is set and the user is not empty. A length
        // of 0 is still written in that case, giving "ANA;0", so the field's presence says that a
        // password was given.
        std::size_t cipherLength;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"port, user and password", "empresa", "3051", "ANA", true, 16, "LOCK:empresa;3051;ANA;16"},
        {"default service left out", "empresa", "gds_db", "ANA", true, 8, "LOCK:empresa;ANA;8"},
        {"no password, no length", "empresa", "3051", "ANA", false, 0, "LOCK:empresa;3051;ANA"},
        {"failed encipherment sends length 0", "empresa", "3051", "ANA", true, 0,
         "LOCK:empresa;3051;ANA;0"},
        {"password without user not sent", "empresa", "3051", "", true, 8, "LOCK:empresa;3051"},
        {"user with a separator would shift the length", "empresa", "3051", "ANA;99", true, 8,
         std::nullopt},
        {"user with a line end would start a second request", "empresa", "3051", "ANA\r\nLOCK:otra",
         true, 8, std::nullopt},
        {"port with a separator", "empresa", "3051;X", "ANA", false, 0, std::nullopt},
        {"database name with a line feed", "em\npresa", "3051", "ANA", false, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildLockRequest(c.database, c.port, c.user, c.withPassword, c.cipherLength),
                  c.expected)
            << c.name;
}

TEST(AccessRequest, SecurityRequest) {
    EXPECT_EQ(BuildSecurityRequest("3050"), "ZORVO_SEC:3050");
    EXPECT_EQ(BuildSecurityRequest("3050\r\nLOCK:x"), std::nullopt);
}

}  // namespace
}  // namespace zor::test
