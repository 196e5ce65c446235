// The process-wide option exchange: routes every request by option id to the page that owns it,
// falls back on the option store and the built-in enabled/valid rules, mirrors written values into
// the target database info, and runs the wizard's stylesheets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "IOptionExchange.h"
#include "MVXslt.h"

class IMVDBDatabaseInfo2;

class CDataExchangeManager : public IOptionExchange
{
public:
    static CDataExchangeManager& Instance();

    bool SetOptionValue(int id, disp::Variant* value) override;
    bool GetOptionValue(int id, disp::Variant* value) override;
    bool IsOptionVisible(int id) override;
    bool IsOptionEnabled(int id) override;
    bool IsOptionValid(int id) override;

    // The owner of an id (a later owner replaces an earlier one); null clears it.
    void SetOptionHandler(int id, IOptionExchange* owner);
    IOptionExchange* GetOptionHandler(int id) const;
    void ClearOptionHandlers();
    // The target database info that receives every value by option name (not owned).
    void SetTargetDatabaseInfo(IMVDBDatabaseInfo2* info) { m_target = info; }

    // Runs stylesheet resourceId over input: 0 with the result in out (encoding="UTF-16" removed),
    // 0 and out unchanged for an empty input, negative on failure (traced, out unchanged).
    static int ApplyXSLT(const std::string& input, int resourceId, std::string& out,
                         const xml::XsltExtensionObject* extension, bool asXml,
                         const std::function<void(xml::XMLTransformer&)>& parameters = nullptr);
    // The stylesheet text with its imports and includes inlined from the registry; 0 or negative.
    static int LoadXSLT(std::string& out, int resourceId);
    // Sets the stylesheet parameter "MigravaXML" to the folder's "migrava.xml"; false when that
    // file cannot be read or parsed.
    static bool AddMigravaParam(xml::XMLTransformer& transformer, const std::string& folder);
    // The stylesheet ids of the registry that resolve to a resource in this program.
    static std::vector<int> RegisteredStylesheets();

private:
    CDataExchangeManager();
    bool IsSet(int id);
    bool IsOn(int id);

    std::vector<IOptionExchange*> m_handlers;
    IMVDBDatabaseInfo2* m_target = nullptr;
};

// The wizard's target (option 140) with its version option as a DBMS id, subtype and version;
// the source undefined.
void GetTargetDatabaseVersion(DB_VERSION_INFO& info);
// VT_I2/I4 as a decimal number, text as it is, anything else empty.
std::string VariantToText(const disp::Variant& value);
// True for "1" or "Yes" without case.
bool TextToBool(const std::string& text);
