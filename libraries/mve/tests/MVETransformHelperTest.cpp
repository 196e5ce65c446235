// Tests of XML text parsing: malformed input, deep documents, and documents whose DTD or
// external entities point at a file or a network address that must never be read.
#include "MVETransformHelper.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

using Mve::XmlDocPtr;

namespace
{
// Runs small XML texts through Mve::ParseXmlText and checks the code it returns, 0 or -1, and the
// document left in the XmlDocPtr. DocumentText turns a parsed document back into text so that the
// tests can search it for content that must not be there. Listener supplies a real local port for
// the network cases, and its Contacted is asked only after the parses are over.
// NestedEntityDocument builds a text that is short to store and huge to expand.
std::string DocumentText(xmlDoc* doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    std::string out(reinterpret_cast<char*>(text), static_cast<size_t>(size));
    // The buffer belongs to libxml2, so it goes back through xmlFree once its bytes are copied.
    xmlFree(text);
    return out;
}

// A listening socket on 127.0.0.1 that reports whether anyone connected.
class Listener
{
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the system pick a free one at bind; getsockname below
        // reads back which one it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(m_fd, 4);
        socklen_t len = sizeof(addr);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~Listener() { close(m_fd); }
    bool Contacted() const
    {
        // A finished connection waits in the listen queue and makes the socket readable, so no
        // accept is needed. The 200 ms leave time for a late one.
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 200) > 0;
    }
    int port = 0;

private:
    int m_fd = -1;
};
// Twelve levels of entities, each naming the one below ten times: 10^12 characters when expanded.
std::string NestedEntityDocument()
{
    std::string text = "<!DOCTYPE r [<!ENTITY e0 \"lol\">";
    // e1 stands for ten copies of "lol", e2 for a hundred, and so on up to e12.
    for (int level = 1; level <= 12; ++level)
    {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            text += "&e" + std::to_string(level - 1) + ";";
        text += "\">";
    }
    return text + "]><r a=\"&e12;\">&e12;</r>";
}
} // namespace

TEST(ParseXmlText, MalformedOrEmptyTextGivesMinusOne)
{
    for (const char* text : {"", "<a>", "<a></b>", "not xml", "<a/><b/>"})
    {
        // A live document goes in, so the null check below shows that a failed parse also drops
        // what the pointer held before.
        XmlDocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
        EXPECT_EQ(Mve::ParseXmlText(doc, text), -1) << text;
        EXPECT_EQ(doc, nullptr) << text;
    }
}

TEST(ParseXmlText, KeepsWhiteSpaceAndLoadsDeepDocuments)
{
    XmlDocPtr doc;
    ASSERT_EQ(Mve::ParseXmlText(doc, "<a> <b>x</b> </a>"), 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(DocumentText(doc.get()), "<?xml version=\"1.0\"?>\n<a> <b>x</b> </a>\n");

    std::string deep;
    // Far deeper than libxml2 accepts by default, so the parse passes only with that limit raised.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i)
        deep += "<e>";
    for (int i = 0; i < depth; ++i)
        deep += "</e>";
    EXPECT_EQ(Mve::ParseXmlText(doc, deep), 0);
}

TEST(ParseXmlText, NeverReadsExternalFilesOrTheNetwork)
{
    char folder[] = "/tmp/mve_xmlXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string secret = std::string(folder) + "/secret.txt";
    const std::string dtd = std::string(folder) + "/defs.dtd";
    std::ofstream(secret) << "TOPSECRET";
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // parse could read it.
    std::ofstream(dtd) << "<!ENTITY e \"FROMDTD\">";
    Listener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port) + "/x";

    const std::string cases[] = {
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret + "\">]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secret + "\">]><r>&s;</r>",
        "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + url + "\">]><r>&s;</r>",
        "<!DOCTYPE r SYSTEM \"" + url + "\"><r/>",
    };
    for (const std::string& text : cases)
    {
        XmlDocPtr doc;
        // Refusing the text and accepting it without the outside content both pass.
        if (Mve::ParseXmlText(doc, text) == 0)
        {
            const std::string dumped = DocumentText(doc.get());
            EXPECT_EQ(dumped.find("TOPSECRET"), std::string::npos) << text;
            EXPECT_EQ(dumped.find("FROMDTD"), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(listener.Contacted());
    std::remove(secret.c_str());
    std::remove(dtd.c_str());
    rmdir(folder);
}

TEST(ParseXmlText, DocumentsDeclaringEntitiesAreRefused)
{
    XmlDocPtr doc;
    EXPECT_EQ(Mve::ParseXmlText(doc, NestedEntityDocument()), -1);
    EXPECT_EQ(doc, nullptr);
    // One tiny entity is refused too, so the declaration itself is what counts, not the expanded
    // size.
    EXPECT_EQ(Mve::ParseXmlText(doc, "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"), -1);
}
