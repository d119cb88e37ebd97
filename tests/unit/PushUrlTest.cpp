#include <gtest/gtest.h>

#include <string>

#include "push/PushUrl.h"

TEST(PushUrl, EachFormNamesServiceServerAndCredentials) {
    const struct {
        const char* url;
        PushService service;
        bool tls;
        const char* host;
        int port;
        const char* basePath;
        const char* topic;
        const char* token;
        const char* user;
        const char* password;
    } cases[] = {
        {"ntfys://alerts_1", PushService::Ntfy, true, "ntfy.sh", 443, "", "alerts_1", "", "", ""},
        {" ntfys://tk_abc@ntfy.example.org/alerts\t", PushService::Ntfy, true, "ntfy.example.org", 443, "",
         "alerts", "tk_abc", "", ""},
        {"NTFYS://ann:p%40ss%3Aw@push.example.org:8443/a-b/", PushService::Ntfy, true, "push.example.org",
         8443, "", "a-b", "", "ann", "p@ss:w"},
        {"https://ntfy.sh/mytopic", PushService::Ntfy, true, "ntfy.sh", 443, "", "mytopic", "", "", ""},
        {"ntfy://192.168.1.5:8080/home", PushService::Ntfy, false, "192.168.1.5", 8080, "", "home", "", "",
         ""},
        {"ntfy://nas.local/home", PushService::Ntfy, false, "nas.local", 80, "", "home", "", "", ""},
        {"gotifys://gotify.example.org/AbC.12", PushService::Gotify, true, "gotify.example.org", 443, "", "",
         "AbC.12", "", ""},
        {"gotifys://example.org:444/sub/dir/AbC", PushService::Gotify, true, "example.org", 444, "/sub/dir",
         "", "AbC", "", ""},
        {"pover://uQiRzpo4DXghDmr9QzzfQu27cmVRsG@azGDORePK8gMaC0QOYAMyEEuzJnyUi", PushService::Pushover, true,
         "api.pushover.net", 443, "", "", "azGDORePK8gMaC0QOYAMyEEuzJnyUi", "uQiRzpo4DXghDmr9QzzfQu27cmVRsG",
         ""},
        {"tgram://123456:ABC-DEF_ghi/-100200300", PushService::Telegram, true, "api.telegram.org", 443, "",
         "-100200300", "123456:ABC-DEF_ghi", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        const PushUrlParse parsed = parsePushUrl(test.url);
        ASSERT_TRUE(parsed.target) << parsed.refusal;
        const PushTarget& target = *parsed.target;
        EXPECT_EQ(target.service, test.service);
        EXPECT_EQ(target.tls, test.tls);
        EXPECT_EQ(target.host, test.host);
        EXPECT_EQ(target.port, test.port);
        EXPECT_EQ(target.basePath, test.basePath);
        EXPECT_EQ(target.topic, test.topic);
        EXPECT_EQ(target.token, test.token);
        EXPECT_EQ(target.user, test.user);
        EXPECT_EQ(target.password, test.password);
    }
}

// A refusal says why in words a user can act on, naming at most the scheme
// and host: never a token, password, topic or chat id.
TEST(PushUrl, RefusesWhatCannotBeSentSafelyWithoutRepeatingSecrets) {
    const struct {
        const char* url;
        const char* says;
    } cases[] = {
        {"", "no push URL"},
        {"me@example.org", "not a notification URL"},
        {"mailto://secretword", "unknown kind"},
        {"http://ntfy.sh/secrettopic", "plain HTTP"},
        {"ntfy://ntfy.sh/secrettopic", "own network"},
        {"ntfy://secrettoken@192.168.1.5/secrettopic", "only over TLS"},
        {"ntfy://user:secretpass@nas.local/secrettopic", "only over TLS"},
        {"gotify://nas.local/secrettoken", "only over TLS"},
        {"ntfys://ntfy.sh/secret topic", "blanks"},
        {"ntfys://ntfy.sh/secret.topic", "topic"},
        {"ntfys://ntfy.sh:99999/secrettopic", "server"},
        {"ntfys://:secretpass@ntfy.sh/secrettopic", "login"},
        {"ntfys://secret%zztoken@ntfy.sh/secrettopic", "login"},
        {"gotifys://gotify.example.org/", "token"},
        {"pover://secretuser", "user key"},
        {"pover://secretuser@secret-token", "user key"},
        {"tgram://secrettoken/1234", "bot token"},
        {"tgram://123:secrettoken", "chat id"},
        {"tgram://123:secret:token/1234", "bot token"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        const PushUrlParse parsed = parsePushUrl(test.url);
        EXPECT_FALSE(parsed.target);
        EXPECT_NE(parsed.refusal.find(test.says), std::string::npos) << parsed.refusal;
        EXPECT_EQ(parsed.refusal.find("secret"), std::string::npos) << parsed.refusal;
    }
}
