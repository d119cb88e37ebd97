#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mail/Charset.h"
#include "mail/EhloCapabilities.h"
#include "mail/EncodedWord.h"
#include "mail/MessageId.h"
#include "mail/MimeMessage.h"
#include "net/PemFile.h"
#include "mail/QuotedPrintable.h"
#include "mail/SmtpAuth.h"
#include "mail/SmtpOptions.h"
#include "text/Base64.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string allBytes() {
    std::string bytes;
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
}

}  // namespace

TEST(Base64, EncodesTheRfcVectorsAndRoundTripsEveryByte) {
    const char* const vectors[][2] = {{"", ""},
                                      {"f", "Zg=="},
                                      {"fo", "Zm8="},
                                      {"foo", "Zm9v"},
                                      {"foob", "Zm9vYg=="},
                                      {"fooba", "Zm9vYmE="},
                                      {"foobar", "Zm9vYmFy"}};
    for (const auto& vector : vectors) EXPECT_EQ(Base64::encode(vector[0]), vector[1]);
    std::string decoded;
    ASSERT_TRUE(Base64::decode(Base64::encode(allBytes()), decoded));
    EXPECT_EQ(decoded, allBytes());
    ASSERT_TRUE(Base64::decode("Zm9v\r\n YmFy", decoded));
    EXPECT_EQ(decoded, "foobar");
    for (const char* broken : {"Zm9", "Zg=", "Zm9v!", "Zg==Zg==", "Z===", "Zg=a"}) {
        EXPECT_FALSE(Base64::decode(broken, decoded)) << broken;
    }
}

TEST(QuotedPrintable, EscapesWhatMustBeAndKeepsLinesShort) {
    EXPECT_EQ(QuotedPrintable::encode("caf\xe9 = ok"), "caf=E9 =3D ok");
    EXPECT_EQ(QuotedPrintable::encode("end \nnext\t\r\n.dot\rx.y"), "end=20\r\nnext=09\r\n=2Edot\r\nx.y");
    const std::string encoded =
        QuotedPrintable::encode(std::string(75, 'a') + "\xe9" + std::string(200, 'b'));
    std::string unfolded;
    for (const std::string& line : linesOf(encoded)) {
        EXPECT_LE(line.size(), 76u);
        unfolded += line.back() == '=' ? line.substr(0, line.size() - 1) : line;
    }
    EXPECT_EQ(unfolded, std::string(75, 'a') + "=E9" + std::string(200, 'b'));
}

TEST(EncodedWord, PlainTextStaysAndOtherTextBecomesShortQWords) {
    EXPECT_TRUE(EncodedWord::isPlain("IM: ann (Part 1/2)"));
    EXPECT_FALSE(EncodedWord::isPlain("IM: Zo\xeb"));
    EXPECT_FALSE(EncodedWord::isPlain("=?utf-8?Q?x?="));
    EXPECT_EQ(EncodedWord::encode("IM: Zo\xeb", 9, "windows-1252"), "=?windows-1252?Q?IM=3A_Zo=EB?=");
    const std::vector<std::string> lines = linesOf(EncodedWord::encode(std::string(150, '\xe9'), 9, "windows-1252"));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_LE(lines[0].size() + 9, 76u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i][0], ' ');
        EXPECT_LE(lines[i].size(), 76u);
    }
}

TEST(MessageId, IsTimeCounterAndRandomAtACleanDomainAndKnownByItsForm) {
    const MessageIdRandom random{{0x5f3a9c01, 0xc0ffee, 0x12345678}};
    const std::string id = formatMessageId(0x18c4f1e2a3bull, 7, random, "example.org");
    EXPECT_EQ(id, "<18c4f1e2a3b.7.5f3a9c0100c0ffee12345678@example.org>");
    EXPECT_EQ(formatMessageId(1, 2, {}, "ex>am ple.org."), "<1.2.000000000000000000000000@example.org>");
    EXPECT_EQ(formatMessageId(1, 2, {}, ""), "<1.2.000000000000000000000000@localhost>");
    EXPECT_TRUE(isOwnMessageId(id));
    for (const char* other : {"<18c4f1e2a3b.7.5f3a9c01@example.org>", "<CAF=abc@mail.gmail.com>",
                              "<1.2.00000000000000000000000g@x>", "<1..000000000000000000000000@x>",
                              "1.2.000000000000000000000000@x", "<1.2.000000000000000000000000@>"}) {
        EXPECT_FALSE(isOwnMessageId(other)) << other;
    }
}

TEST(EhloCapabilities, ReadsKeywordsAfterTheFirstLineInAnyCase) {
    const EhloCapabilities all =
        parseEhloReply("250-mx STARTTLS\r\n250-starttls\r\n250-8bitmime\r\n250 Auth login Plain\r\n");
    EXPECT_TRUE(all.startTls && all.eightBitMime && all.authPlain && all.authLogin);
    const EhloCapabilities greetingOnly = parseEhloReply("250 mx STARTTLS AUTH PLAIN\r\n");
    EXPECT_FALSE(greetingOnly.startTls || greetingOnly.authPlain);
    const EhloCapabilities obsolete = parseEhloReply("250-mx\n250-AUTH CRAM-MD5\n250 AUTH=LOGIN\n");
    EXPECT_TRUE(obsolete.authLogin);
    EXPECT_FALSE(obsolete.authPlain || obsolete.startTls);
}

TEST(SmtpAuth, PlainPrefersOneLineAndLoginAnswersInBase64) {
    EXPECT_EQ(SmtpAuth::plainWithResponse("tim", "tanstaaftanstaaf"),
              "AUTH PLAIN AHRpbQB0YW5zdGFhZnRhbnN0YWFm\r\n");
    EXPECT_EQ(SmtpAuth::plainWithResponse("tim", std::string(400, 'p')), "");
    EXPECT_EQ(SmtpAuth::loginAnswer("tim"), "dGlt\r\n");
    EhloCapabilities login;
    login.authLogin = true;
    EXPECT_EQ(SmtpAuth::choose(login), SmtpAuth::Mechanism::Login);
    login.authPlain = true;
    EXPECT_EQ(SmtpAuth::choose(login), SmtpAuth::Mechanism::Plain);
    EXPECT_EQ(SmtpAuth::choose(EhloCapabilities()), SmtpAuth::Mechanism::None);
}

TEST(MimeMessage, EnvelopeInBracketsAndHeadersOfACompleteMessage) {
    EXPECT_EQ(MimeMessage::mailFromLine(" <me@x.org> ", true), "MAIL FROM:<me@x.org> BODY=8BITMIME\r\n");
    EXPECT_EQ(MimeMessage::rcptToLine("you@y.net\r\n"), "RCPT TO:<you@y.net>\r\n");
    const MailJob job{"srv", "me@x.org", "you@y.net", "IM: Zo\xeb", "hi\n.\n"};
    EXPECT_EQ(MimeMessage::data(job, {"Wed, 09 Dec 2026 05:51:03 +0000", "<1.2.3@x.org>", true}),
              "From: me@x.org\r\nTo: you@y.net\r\nSubject: =?windows-1252?Q?IM=3A_Zo=EB?=\r\n"
              "Date: Wed, 09 Dec 2026 05:51:03 +0000\r\nMessage-ID: <1.2.3@x.org>\r\nMIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
              "hi\r\n..\r\n\r\n.\r\n");
}

// The texts are in the system's ANSI code page, and the mail says which;
// windows-1252 where it has no name.
TEST(MimeMessage, NamesTheCharsetOfTheCodePage) {
    EXPECT_EQ(Charset::ofCodePage(1250), "windows-1250");
    EXPECT_EQ(Charset::ofCodePage(932), "Shift_JIS");
    EXPECT_EQ(Charset::ofCodePage(936), "GBK");
    EXPECT_EQ(Charset::ofCodePage(42), "windows-1252");
    const MailJob job{"srv", "me@x.org", "you@y.net", "IM: \xc6\xe5\xed\xff", "\xcf\xf0\xe8"};
    const std::string data = MimeMessage::data(job, {"date", "<id>", true, Charset::ofCodePage(1251)});
    EXPECT_NE(data.find("Subject: =?windows-1251?Q?IM=3A_=C6=E5=ED=FF?=\r\n"), std::string::npos);
    EXPECT_NE(data.find("Content-Type: text/plain; charset=windows-1251\r\n"), std::string::npos);
}

// A line that 8-bit mode would have to break goes quoted-printable instead.
TEST(MimeMessage, EightBitOnlyWhenOfferedAndNoLineIsTooLong) {
    EXPECT_TRUE(MimeMessage::sendsEightBit(std::string(998, 'a') + "\r\n." + std::string(996, 'b'), true));
    EXPECT_FALSE(MimeMessage::sendsEightBit("short", false));
    EXPECT_FALSE(MimeMessage::sendsEightBit("x\n" + std::string(999, 'a'), true));
    EXPECT_FALSE(MimeMessage::sendsEightBit("." + std::string(997, 'a'), true));
}

TEST(PemFile, TakesEveryCertificateBlockOrTheWholeFileAsDer) {
    const std::string pem =
        "junk\n-----BEGIN CERTIFICATE-----\nZm9v\nYmFy\n-----END CERTIFICATE-----\n"
        "-----BEGIN CERTIFICATE-----\n!!\n-----END CERTIFICATE-----\n"
        "-----BEGIN CERTIFICATE-----\r\nYWJj\r\n-----END CERTIFICATE-----\r\n";
    EXPECT_EQ(certificatesInFile(pem), (std::vector<std::string>{"foobar", "abc"}));
    EXPECT_EQ(certificatesInFile(std::string("\x30\x82\x01\x00", 4)),
              std::vector<std::string>{std::string("\x30\x82\x01\x00", 4)});
    EXPECT_TRUE(certificatesInFile("-----BEGIN RSA PRIVATE KEY-----\nZm9v\n").empty());
    EXPECT_TRUE(certificatesInFile("").empty());
}

TEST(SmtpOptions, PortZeroOrOutOfRangeIsTheUsualPortOfTheSecurity) {
    SmtpOptions options;
    for (int32_t port : {0, -1, 65536}) {
        options.port = port;
        options.security = SmtpSecurity::StartTls;
        EXPECT_EQ(portToUse(options), 587);
    }
    options.port = 2525;
    EXPECT_EQ(portToUse(options), 2525);
    EXPECT_EQ(usualPort(SmtpSecurity::None), 25);
    EXPECT_EQ(usualPort(SmtpSecurity::Tls), 465);
    EXPECT_EQ(securityFromNumber(2), SmtpSecurity::Tls);
    EXPECT_EQ(securityFromNumber(3), SmtpSecurity::None);
}
