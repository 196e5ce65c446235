// Fuzz target: project files, object list files and table-list files as the run reads them.
// Nothing may crash; a project without a selection is replaced by the generated script project;
// object lists are never padded; escaped attribute values always parse; a project without its
// prolog still parses.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ProjectFile.h"
#include "SourceStructure.h"

namespace
{

bool WellFormed(const std::string& text)
{
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "project.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr)
        return false;
    xmlFreeDoc(document);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string project = ProjectTextFromBytes(bytes);

    // The list is never blank-padded at its ends (an entry may hold "|" and blanks of its own).
    const std::string list = ParseObjectListText(bytes);
    if (!list.empty() &&
        (list.front() == ' ' || list.back() == ' ' || list.back() == '\r' || list.back() == ','))
        std::abort();

    const std::string element = "<Script name=\"" + XmlAttributeValue(bytes) + "\"/>";
    if (bytes.find('\0') == std::string::npos && WellFormed("<x>" + bytes + "</x>") && !WellFormed(element))
        std::abort();

    const std::string generated =
        "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects><Scripts><Script name=\"n\" "
        "file=\"f\" DDLFile=\"d\" /></Scripts></SelectedObjects></DatabaseInfo>";
    const std::string merged = MergeProjectText(project, generated);
    (void)RemoveSelectedObjects(project);
    if (project.find("<Script") == std::string::npos &&
        project.find("</SelectedObjects>") == std::string::npos && !project.empty() && merged != generated)
        std::abort();

    // A well-formed project stands inside another element once its prolog is dropped (one that
    // declares entities or another encoding aside).
    if (bytes.find('\0') == std::string::npos && bytes.find("<!ENTITY") == std::string::npos &&
        bytes.find("encoding") == std::string::npos && WellFormed(bytes) &&
        !WellFormed("<r>" + ProjectRootText(bytes) + "</r>"))
        std::abort();

    (void)TableListTemplate(bytes, size > 0 && (data[0] & 1) ? "| " : "|");
    return 0;
}
