// The database-info container: the registry of object infos by ObjectID, cached query results,
// transformers by stylesheet resource, the dependency run and the default object creation.
// It owns its objects; they point back at it without a reference (no cycle).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMVDBUnknownList.h"
#include "CObjectInfoT.h"
#include "DatabaseInfoXslt.h"
#include "IMVDBDatabaseInfo.h"
#include "MVDBResources.h"
#include "MVXslt.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"

// I: the interface the class built on the container implements (IMVDBDatabaseInfo2 or the
// session's); P: the plain object info; C: the column info that keeps its owner.
template <class I, class P, class C>
class CDatabaseInfoT : public MVDBOptionSetT<I>, public CDatabaseInfoLinks
{
public:
    CDatabaseInfoT()
        : m_normalizeName(std::make_unique<CNormalizeName>(&m_identifierInfo)), m_identifierInfo(this)
    {
    }

    // The identifier facts and the option-set ids; the classes built on the container add theirs.
    int QueryInterface(const char* id, void** out) override
    {
        if (out != nullptr && MVDBIdEquals(id, IMVDBIdentifierInfo::GetIDI()))
            return m_identifierInfo.QueryInterface(id, out);
        return MVDBOptionSetT<I>::QueryInterface(id, out);
    }

    DB_VERSION_INFO* GetDbmsVersionPtr() override { return nullptr; }

    int get_IdentifierCase(int32_t* identifierCase) override
    {
        return ReadCase("IdentifierCase", identifierCase, &GetDefaultIdentifierCase);
    }
    int get_QuotedIdentifierCase(int32_t* identifierCase) override
    {
        return ReadCase("QuotedIdentifierCase", identifierCase, &GetDefaultQuotedIdentifierCase);
    }

    // Answers a cached text; otherwise runs the query and, when asked, caches a successful result.
    int ExecuteDatabaseQueryCached(const char* query, std::string& result, bool cache) override
    {
        const std::string key = query != nullptr ? query : "";
        const auto found = m_queryResults.find(key);
        if (found != m_queryResults.end())
        {
            result = found->second;
            return 0;
        }
        const int answer = this->ExecuteDatabaseQuery(key.c_str(), result);
        // A failed query is not cached: a transient error must not stick for the container's life.
        if (cache && answer >= 0)
            m_queryResults[key] = result;
        return answer;
    }

    int GetProcedureCallObject(MVDBProcedureCall*) override { return -3; }
    int CallProcedure(MVDBProcedureCall, std::string& result) override
    {
        result.clear();
        return -3;
    }

    std::shared_ptr<xml::XMLTransformer> GetTransformer(int32_t resourceId) override
    {
        const auto found = m_transformers.find(resourceId);
        if (found != m_transformers.end())
            return found->second;
        std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer(0);
        std::string text;
        GetXsltText(text, resourceId);
        if (!transformer || !transformer->LoadStylesheet(text))
            throw -1;
        m_transformers[resourceId] = transformer;
        return transformer;
    }

    // The "urn:DatabaseInfo" functions bound to this container, made once (a transform per table
    // part would otherwise rebuild the whole table).
    const std::vector<xml::XsltExtensionObject>& GetDatabaseInfoExtensions()
    {
        if (m_extensions.empty())
            m_extensions.push_back(MakeDatabaseInfoExtension(this));
        return m_extensions;
    }

    std::shared_ptr<xml::XMLTransformer> GetSQLScriptTransformer() override
    {
        return this->GetTransformer(135);
    }

    int create_new_object(IMVDBObjectInfo** object, int32_t kind) override
    {
        if (object == nullptr)
            return -4;
        *object = nullptr;
        IMVDBObjectInfo* created = nullptr;
        if (kind == 17)
            created = NewObject(new C(this));
        else if (kind == 0)
            created = NewObject(new CObjectInfoT<0, IMVDBObjectInfo>());
        else
            created = NewObject(new P());
        int32_t id = 0;
        ::GetOption<int>(created, "ObjectID", &id);
        this->set_ObjectId(id, created);
        *object = created;
        return 0;
    }

    int set_ObjectId(int32_t id, IMVDBObjectInfo* object) override
    {
        MV_PROFILE_SCOPE(ScopeName("set_ObjectId").c_str());
        if (object == nullptr)
            return -1;
        m_objects[id] = object;
        object->AddRef();
        return 0;
    }

    int get_ObjectId(int32_t id, IMVDBObjectInfo** object) override
    {
        MV_PROFILE_SCOPE(ScopeName("get_ObjectId").c_str());
        if (object == nullptr)
            return -4;
        *object = nullptr;
        const auto found = m_objects.find(id);
        if (found == m_objects.end())
            return 100;
        *object = found->second.Get();
        (*object)->AddRef();
        return 0;
    }

    int MakeDepend(const char* xmlText, int32_t selectedObjectId) override
    {
        MV_PROFILE_SCOPE(ScopeName("MakeDepend").c_str());
        const std::string selected = std::to_string(selectedObjectId);
        std::shared_ptr<xml::XMLTransformer> transformer;
        try
        {
            transformer = this->GetTransformer(1399);
        }
        catch (...)
        {
            return -1;
        }
        if (xmlText == nullptr)
            return -1;
        if (m_lastDependencyDocument != xmlText || !m_dependencyDocumentLoaded)
        {
            if (!transformer->LoadInput(xmlText, ""))
                return -1;
            m_dependencyDocumentLoaded = true;
        }
        m_lastDependencyDocument = xmlText;
        if (!transformer->SetTextParameter("selected_object", selected))
            return -1;
        {
            MV_PROFILE_SCOPE("MakeDepend Transform");
            return transformer->Transform(GetDatabaseInfoExtensions()) ? 0 : -1;
        }
    }

    int GetObjectsFromCache(IMVDBListT<IMVDBUnknown>** list, int32_t kind, bool all) override
    {
        MV_PROFILE_SCOPE(ScopeName("GetObjectsFromCache").c_str());
        if (list == nullptr)
            return -4;
        *list = nullptr;
        IMVDBPtr<CMVDBUnknownList> found(new CMVDBUnknownList());
        for (const auto& entry : m_objects)
        {
            IMVDBObjectInfo* object = entry.second.Get();
            std::string xmlName;
            std::string needCreateDdl;
            bool needConvert = false;
            ::GetOption<std::string>(object, "XMLName", &xmlName);
            const bool ddlRead = ::GetOption<std::string>(object, "NeedCreateDDL", &needCreateDdl);
            ::GetOption<bool>(object, "NeedConvert", &needConvert);
            const bool wanted = MVDBIdentifierStringToType(xmlName.c_str()) == kind &&
                                ((ddlRead && needCreateDdl == "1") || needConvert);
            if (all || wanted)
                found->Add(object);
        }
        found->Reset();
        return found->QueryInterface(MVDBListId<IMVDBUnknown>::Get(), reinterpret_cast<void**>(list));
    }

    CNormalizeName* get_NormalizeName() override { return m_normalizeName.get(); }

    // Own operations of the container.
    virtual int ExecuteDatabaseQuery(const char*, std::string&) { return -3; }
    virtual int SetIdentifierCase(int32_t identifierCase)
    {
        return ::SetOption<int>(this, "IdentifierCase", &identifierCase);
    }
    virtual int SetQuotedIdentifierCase(int32_t identifierCase)
    {
        return ::SetOption<int>(this, "QuotedIdentifierCase", &identifierCase);
    }
    // Drops the registry's reference to the object; -1 in every case.
    virtual int unset_ObjectId(int32_t id)
    {
        MV_PROFILE_SCOPE(ScopeName("unset_ObjectId").c_str());
        m_objects.erase(id);
        return -1;
    }

    // The identifier facts for the identifier helpers (no reference added).
    IMVDBIdentifierInfo* GetIdentifierInfo() { return &m_identifierInfo; }

    // How many objects the registry holds.
    size_t GetRegisteredCount() const { return m_objects.size(); }

protected:
    ~CDatabaseInfoT() override
    {
        // Objects that outlive the container must not reach it; then the registry lets them go.
        IMVDBDatabaseInfo2* self = this;
        ReleaseLinks(self);
        for (const auto& entry : m_objects)
        {
            // Also a pointer written into the option directly, not through set_DatabaseInfo.
            void* stored = nullptr;
            if (entry.second->GetOption("DatabaseInfo", MVDBTypeKey<IMVDBDatabaseInfo2*>(), &stored) == 0 &&
                stored != nullptr && *static_cast<IMVDBDatabaseInfo2**>(stored) == self)
                *static_cast<IMVDBDatabaseInfo2**>(stored) = nullptr;
        }
        auto objects = std::move(m_objects);
        m_objects.clear();
        objects.clear();
        m_transformers.clear();
    }

    static std::string ScopeName(const char* method)
    {
        return "CDatabaseInfoT<class " + MVDBTypeName<I>() + ",class " + MVDBTypeName<P>() + ",class " +
               MVDBTypeName<C>() + ">::" + method;
    }

private:
    template <class O> IMVDBObjectInfo* NewObject(O* object)
    {
        object->set_DatabaseInfo(this);
        return object;
    }

    int ReadCase(const char* option, int32_t* identifierCase,
                 int (*byProduct)(int32_t, int32_t, int32_t, int32_t))
    {
        if (identifierCase == nullptr)
            return -4;
        int value = 0;
        if (::GetOption<int>(this, option, &value))
        {
            *identifierCase = value;
            return 0;
        }
        DB_VERSION_INFO version;
        if (this->get_DbmsVersion(&version) < 0)
            version = DB_VERSION_INFO();
        const DbmsDescriptor& d = version.primary;
        *identifierCase = byProduct(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
        return 0;
    }

    std::unique_ptr<CNormalizeName> m_normalizeName;
    CDatabaseIdentifierInfo m_identifierInfo;
    std::map<int32_t, IMVDBPtr<IMVDBObjectInfo>> m_objects;
    std::map<std::string, std::string> m_queryResults;
    std::string m_lastDependencyDocument;
    bool m_dependencyDocumentLoaded = false;
    std::map<int32_t, std::shared_ptr<xml::XMLTransformer>> m_transformers;
    std::vector<xml::XsltExtensionObject> m_extensions;
};
