// The object-info templates: every metadata object of kind N behind interface I carries an
// ObjectID, names, attributes and dependency links; links never outlive the objects they name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"
#include "ObjectKinds.h"

// An object's non-owning pointer to its database info. The database info nulls it when it is
// destroyed, so an object that outlives its container answers null instead of a freed pointer.
struct CDatabaseInfoLink
{
    IMVDBDatabaseInfo2* Info = nullptr;
};

// Points link at info and, when info is one of our containers, lets it null the link at its end.
void BindDatabaseInfoLink(const std::shared_ptr<CDatabaseInfoLink>& link, IMVDBDatabaseInfo2* info);

// The container side of the links: every database info derives from it.
class CDatabaseInfoLinks
{
public:
    virtual ~CDatabaseInfoLinks() = default;
    // Remembers a link to null when this container goes.
    void TrackLink(const std::shared_ptr<CDatabaseInfoLink>& link);

protected:
    // Nulls every live link that still points at self.
    void ReleaseLinks(IMVDBDatabaseInfo2* self);

private:
    std::vector<std::weak_ptr<CDatabaseInfoLink>> m_links;
    size_t m_sweepAt = 64;
};

// Dependency links of one object: what it depends on (with levels) and what depends on it.
// The sets hold no references; the destructor unlinks the object from every other object.
class CObjectLinks
{
public:
    explicit CObjectLinks(IMVDBObjectInfo* self) : m_self(self) {}
    ~CObjectLinks();
    CObjectLinks(const CObjectLinks&) = delete;
    CObjectLinks& operator=(const CObjectLinks&) = delete;

    int GetDepend(IMVDBObjectInfo* other, int32_t* level);
    int AddDepend(IMVDBObjectInfo* other, int32_t level);
    int RemoveDepend(IMVDBObjectInfo* other);
    int ClearDepends();

    MVDBObjectInfoSet m_dependsOn;
    std::map<IMVDBObjectInfo*, int32_t> m_levels;
    MVDBObjectInfoSet m_dependents;
    // Objects whose level map names this object (levels outlive ClearDepends).
    MVDBObjectInfoSet m_levelHolders;

private:
    IMVDBObjectInfo* const m_self;
};

// Gives access to the links of an object built on CObjectInfoBaseT.
class CObjectLinksOwner
{
public:
    virtual ~CObjectLinksOwner() = default;
    virtual CObjectLinks& GetLinks() = 0;
};

// The links of any object info of this library; null for a foreign object.
CObjectLinks* GetObjectLinks(IMVDBObjectInfo* object);

// "yes" in any case enables the replacement of look-alike Cyrillic letters.
bool IsReplaceNonEnSymbolsOn(IMVDBOptionSet* object);
// Cyrillic А, С, а, с (UTF-8) become the Latin A, C, a, c; every other character stays whole.
std::string ReplaceNonEnSymbols(const std::string& text);

// "CObjectInfoBaseT<2,class IMVDBViewInfo>" and the like, for profile scope names.
std::string MVDBTemplateName(const char* templateName, int kind, const char* interfaceName);

template <int N, class I> class CObjectInfoBaseT : public MVDBOptionSetT<I>, public CObjectLinksOwner
{
public:
    CObjectInfoBaseT() : m_databaseInfo(std::make_shared<CDatabaseInfoLink>()), m_links(this)
    {
        // The typed setters take and drop references; hold one so they cannot free the object.
        ++this->m_refCount;
        // The option "DatabaseInfo" reads the link cell, so it turns null with the container.
        MVDBOptionSetT<I>::SetOption("DatabaseInfo", MVDBTypeKey<IMVDBDatabaseInfo2*>(),
                                     &m_databaseInfo->Info);
        const int32_t id = NewObjectId();
        ::SetOption<int>(this, "ObjectID", &id);
        CObjectInfoBaseT::SetAttribute("id", std::to_string(id).c_str());
        const std::string xmlName = MVDBIdentifierTypeToString(N);
        ::SetOption<std::string>(this, "XMLName", &xmlName);
        --this->m_refCount;
    }

    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (MVDBIdEquals(id, IMVDBObjectInfo::GetIDI()))
        {
            *out = static_cast<IMVDBObjectInfo*>(static_cast<I*>(this));
            this->AddRef();
            return 0;
        }
        return MVDBOptionSetT<I>::QueryInterface(id, out);
    }

    // get_BodyXML_Option: the stored "BodyXML" text, or empty.
    int get_BodyXML(std::string& text) override
    {
        MV_PROFILE_SCOPE(ScopeName("get_BodyXML_Option").c_str());
        if (this->GetStrOption("BodyXML", text) != 0)
            text.clear();
        return 0;
    }

    int get_Catalog(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_catalog, buffer, size, length);
    }
    int get_Schema(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_schema, buffer, size, length);
    }
    int get_Name(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(m_name, buffer, size, length);
    }
    int set_Catalog(const char* text) override
    {
        m_catalog = text != nullptr ? text : "";
        return 0;
    }
    int set_Schema(const char* text) override
    {
        m_schema = text != nullptr ? text : "";
        return 0;
    }
    int set_Name(const char* text) override
    {
        const std::string name = text != nullptr ? text : "";
        m_name = IsReplaceNonEnSymbolsOn(this) ? ReplaceNonEnSymbols(name) : name;
        return 0;
    }

    int SetAttribute(const char* name, const char* value) override
    {
        if (name == nullptr)
            return -1;
        // "NeedDepend" turns on with every attribute: once stored, its value is set in place.
        void* stored = nullptr;
        if (this->GetOption("NeedDepend", MVDBTypeKey<bool>(), &stored) == 0)
            *static_cast<bool*>(stored) = true;
        else
        {
            const bool needDepend = true;
            ::SetOption<bool>(this, "NeedDepend", &needDepend);
        }
        m_attributes[name] = value != nullptr ? value : "";
        m_attributes["NeedDepend"] = "1";
        return 0;
    }

    int GetAttribute(const char* name, char* buffer, unsigned size, unsigned* length) override
    {
        if (name == nullptr)
            return 100;
        const auto found = m_attributes.find(name);
        if (found == m_attributes.end())
            return 100;
        return CopyStringOut(found->second, buffer, size, length);
    }

    IMVDBDatabaseInfo2* get_DatabaseInfo() override { return m_databaseInfo->Info; }
    MVDBAttributeMap* get_Attributes() override { return &m_attributes; }
    MVDBObjectInfoSet* get_Depends() override { return &m_links.m_dependsOn; }
    MVDBObjectInfoSet* get_DependentObjects() override { return &m_links.m_dependents; }
    int RemoveDepend(IMVDBObjectInfo* other) override { return m_links.RemoveDepend(other); }
    int AddDepend(IMVDBObjectInfo* other, int32_t level) override { return m_links.AddDepend(other, level); }
    int GetDepend(IMVDBObjectInfo* other, int32_t* level) override { return m_links.GetDepend(other, level); }
    int ClearDepends() override { return m_links.ClearDepends(); }
    int AddChildObject(int32_t id) override
    {
        m_childObjects.push_back(id);
        return 0;
    }
    MVDBChildObjectList* get_ChildObjects() override { return &m_childObjects; }

    CObjectLinks& GetLinks() override { return m_links; }

    // Own operations of the class.
    virtual int get_Flag(bool* flag)
    {
        if (flag == nullptr)
            return -4;
        *flag = m_flag;
        return 0;
    }
    virtual int get_FourthText(char* buffer, unsigned size, unsigned* length)
    {
        return CopyStringOut(m_fourthText, buffer, size, length);
    }
    virtual int set_FourthText(const char* text)
    {
        m_fourthText = text != nullptr ? text : "";
        return 0;
    }
    // Points the object at its database info without a reference (the info may be null).
    virtual int set_DatabaseInfo(IMVDBDatabaseInfo2* info)
    {
        BindDatabaseInfoLink(m_databaseInfo, info);
        return 0;
    }

protected:
    static std::string ScopeName(const char* method)
    {
        return MVDBTemplateName("CObjectInfoBaseT", N, MVDBTypeName<I>().c_str()) + "::" + method;
    }

    // Destroyed first: other objects forget this one before its option set goes.
    ~CObjectInfoBaseT() override = default;

    MVDBAttributeMap m_attributes;
    MVDBChildObjectList m_childObjects;
    std::string m_catalog;
    std::string m_schema;
    std::string m_name;
    std::string m_fourthText;
    bool m_flag = false;

private:
    std::shared_ptr<CDatabaseInfoLink> m_databaseInfo;
    CObjectLinks m_links;
};

// Adds the kind interface's own id to QueryInterface.
template <int N, class I> class CObjectInfoT : public CObjectInfoBaseT<N, I>
{
public:
    int QueryInterface(const char* id, void** out) override
    {
        if (out == nullptr)
            return -4;
        *out = nullptr;
        if (!std::is_same_v<I, IMVDBObjectInfo> && MVDBIdEquals(id, I::GetIDI()))
        {
            *out = static_cast<I*>(this);
            this->AddRef();
            return 0;
        }
        return CObjectInfoBaseT<N, I>::QueryInterface(id, out);
    }

protected:
    ~CObjectInfoT() override = default;
};

// The plain object info that exists only in a conversion (kind 28, empty XMLName).
class CPlainObjectInfo : public CObjectInfoT<28, IMVDBObjectInfo>
{
public:
    // get_BodyXML_Option: the stored "BodyXML" text; without one, the body the DatabaseInfo XML
    // builder writes.
    int get_BodyXML(std::string& text) override;

protected:
    ~CPlainObjectInfo() override = default;
};
