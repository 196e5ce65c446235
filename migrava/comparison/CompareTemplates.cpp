// Object-name templates of a database comparison.
#include "CompareTemplates.h"

#include "MVDBModule.h"
#include "MVXslt.h"
#include "Comparison.h"

// Turns the schemas selected in a project's XML into one comma-joined pattern string for the
// database being read. The stylesheet writes the patterns into an X element, CreateCompareTemplate
// runs it and cuts that element's text out, and CreateTemplateListsForCompare gives every object
// kind the same string. Schemas HR (target HR2) and APP give "HR.*,APP.*" for the first database
// and "HR2.*,APP.*" for the second.
const std::string& CompareTemplateStylesheet()
{
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
        "    xmlns:dbinfo=\"urn:DatabaseInfo\" exclude-result-prefixes=\"dbinfo\">\n"
        "  <xsl:output method=\"xml\" encoding=\"utf-8\" omit-xml-declaration=\"yes\"/>\n"
        "  <xsl:param name=\"first\" select=\"true()\"/>\n"
        "  <xsl:template match=\"/\">\n"
        "    <X><xsl:apply-templates select=\"//SelectedObjects/schemas\"/></X>\n"
        "  </xsl:template>\n"
        "  <xsl:template match=\"SelectedObjects/schemas\">\n"
        "    <xsl:for-each select=\"schema\">\n"
        "      <xsl:choose>\n"
        "        <xsl:when test=\"$first or not(@target)\"><xsl:value-of select=\"@name\"/></xsl:when>\n"
        "        <xsl:otherwise><xsl:value-of select=\"@target\"/></xsl:otherwise>\n"
        "      </xsl:choose>\n"
        "      <xsl:text>.*</xsl:text>\n"
        "      <xsl:if test=\"position() != last()\"><xsl:text>,</xsl:text></xsl:if>\n"
        "    </xsl:for-each>\n"
        "  </xsl:template>\n"
        "</xsl:stylesheet>\n";
    return text;
}

std::string CreateCompareTemplate(bool first, const std::string& projectXml)
{
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
    // The flag goes in as an XPath call because a non-empty string, even "false", counts as true
    // in XPath.
    if (!transformer->LoadStylesheet(CompareTemplateStylesheet()) ||
        !transformer->LoadInput(projectXml, std::string()) ||
        !transformer->SetParameter("first", first ? "true()" : "false()") || !transformer->Transform())
        return std::string();
    // The text content of the X element.
    const std::string& result = transformer->GetResult();
    // An X element without text may be written as "<X/>", where neither tag is found, so the
    // result is empty.
    const size_t open = result.find("<X>");
    const size_t close = result.find("</X>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::string();
    // The 3 is the length of "<X>": in "<X>HR.*</X>" close is 7, so four characters from position
    // 3 are taken.
    return result.substr(open + 3, close - open - 3);
}

std::vector<std::string>& Comparison::CreateTemplateListsForCompare(std::vector<std::string>& out, bool first,
                                                                    const std::string& projectXml)
{
    MV_PROFILE_SCOPE("Migrava::CreateTemplateListsForCompare");
    // The transformation runs once and its result is copied for each kind; the swap then replaces
    // whatever out held before.
    std::vector<std::string> lists(kObjectKindCount, CreateCompareTemplate(first, projectXml));
    out.swap(lists);
    return out;
}
