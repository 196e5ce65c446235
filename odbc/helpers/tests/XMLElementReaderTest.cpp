// The XML element dispatcher: handlers by upper-cased name, depth-first walk, stop flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <libxml/xmlmemory.h>

#include "XMLElementReader.h"

namespace
{

// Exercises the element dispatcher on small XML texts. A test loads a text into a Walk, registers
// handlers with that Walk as their data, and runs Process; the handlers append what they are
// called for to seen, which is then compared. Record can also stop the reader from inside a call,
// through the same Walk.
struct Walk
{
    Mve::XMLElementReader reader;
    std::vector<std::string> seen;
    std::string stopAt;

    void Load(const std::string& text) { reader.LoadFromMemory(text.data(), static_cast<int>(text.size())); }
};

void Record(xmlNodePtr node, void* data)
{
    Walk* walk = static_cast<Walk*>(data);
    // A copy owned by this function, or null when the element has no id; it is freed at the end.
    xmlChar* id = GetNodeAttribute(node, "id");
    const std::string name = reinterpret_cast<const char*>(node->name);
    walk->seen.push_back(id != nullptr ? name + ":" + reinterpret_cast<const char*>(id) : name);
    // The element is recorded before the stop, so the one that stops the walk is the last in the
    // list.
    if (id != nullptr && walk->stopAt == reinterpret_cast<const char*>(id))
        walk->reader.Stop();
    xmlFree(id);
}

// The prefix shows which of two handlers was called for an element.
void Other(xmlNodePtr node, void* data)
{
    static_cast<Walk*>(data)->seen.push_back(std::string("other:") +
                                             reinterpret_cast<const char*>(node->name));
}

} // namespace

TEST(XMLElementReader, CallsHandlersByUpperCasedNameDepthFirst)
{
    Walk walk;
    walk.Load("<r><option id='1'/><x><Option id='2'/><y><OPTION id='3'/></y></x><!-- c -->text<option "
              "id='4'/></r>");
    walk.reader.SetElementHandler("Option", &Record, &walk);
    walk.reader.Process();
    // The lookup ignores case, but the node keeps its own spelling. The comment and the text
    // between the elements cause no call.
    EXPECT_EQ((std::vector<std::string>{"option:1", "Option:2", "OPTION:3", "option:4"}), walk.seen);
}

TEST(XMLElementReader, HandledElementsAreNotDescendedInto)
{
    Walk walk;
    walk.Load("<root><a id='1'><a id='2'/><b/></a><b id='3'/></root>");
    walk.reader.SetElementHandler("a", &Record, &walk);
    walk.reader.SetElementHandler("B", &Record, &walk);
    walk.reader.Process();
    // The inner a and b sit inside a handled element and are skipped, while b with id 3 is its
    // sibling and is still reached.
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:3"}), walk.seen);

    walk.seen.clear();
    walk.reader.SetElementHandler("ROOT", &Record, &walk);
    walk.reader.Process();
    EXPECT_EQ((std::vector<std::string>{"root"}), walk.seen);
}

TEST(XMLElementReader, StopEndsTheWholeWalkAndTheNextProcessStartsAgain)
{
    Walk walk;
    walk.Load("<r><g><o id='1'/><o id='2'/><o id='3'/><o id='4'/><o id='5'/></g><o id='6'/></r>");
    walk.reader.SetElementHandler("o", &Record, &walk);
    walk.stopAt = "3";
    walk.reader.Process();
    // Element 6 lies outside g, so its absence shows that the stop ends the outer levels too.
    EXPECT_EQ((std::vector<std::string>{"o:1", "o:2", "o:3"}), walk.seen);

    walk.seen.clear();
    walk.stopAt.clear();
    walk.reader.Process();
    EXPECT_EQ(6u, walk.seen.size());
}

TEST(XMLElementReader, ReplacingAndClearingHandlers)
{
    Walk walk;
    walk.Load("<r><o id='1'/></r>");
    walk.reader.SetElementHandler("o", &Record, &walk);
    // Both spellings share one upper-cased key, so this replaces Record and does not add a second
    // handler.
    walk.reader.SetElementHandler("O", &Other, &walk);
    walk.reader.Process();
    EXPECT_EQ((std::vector<std::string>{"other:o"}), walk.seen);
    walk.reader.ClearHandlers();
    walk.reader.Process();
    // Still the one entry from the walk before, as nothing was called after the clearing.
    EXPECT_EQ(1u, walk.seen.size());
}

TEST(XMLElementReader, TextThatDoesNotParseGivesNoDocumentAndNoCalls)
{
    Walk walk;
    walk.Load("<r><o id='1'></r>");
    EXPECT_EQ(nullptr, walk.reader.GetDocument());
    walk.reader.SetElementHandler("o", &Record, &walk);
    walk.reader.Process();
    EXPECT_TRUE(walk.seen.empty());
    // A later good text is read with the handler that was registered while there was no document.
    walk.Load("<r><o id='1'/></r>");
    walk.reader.Process();
    EXPECT_EQ(1u, walk.seen.size());
}

TEST(XMLElementReader, AttributeAndTextReaders)
{
    Mve::XMLElementReader reader;
    const std::string text = "<r a='1' b='' c='x&amp;y'><e/><t>hello</t><n><c/>tail</n></r>";
    reader.LoadFromMemory(text.data(), static_cast<int>(text.size()));
    xmlNodePtr root = xmlDocGetRootElement(reader.GetDocument());
    std::unique_ptr<std::map<std::string, std::string>> attributes;
    GetNodeAttributes(root, attributes);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "1"}, {"b", ""}, {"c", "x&y"}}), *attributes);
    xmlNodePtr e = root->children;
    GetNodeAttributes(e, attributes);
    // The map is refilled for each node, so nothing of the root's attributes remains.
    EXPECT_TRUE(attributes->empty());
    EXPECT_EQ(nullptr, GetNodeAttribute(e, "a"));
    EXPECT_STREQ("", GetNodeText(e));
    EXPECT_STREQ("hello", GetNodeText(e->next));
    // The first child of n is an element, so there is no text to give, although "tail" follows it.
    EXPECT_EQ(nullptr, GetNodeText(e->next->next));
}
