// Shared pieces of the rule-set tests: sessions on the test data sources, the converter of
// build/bin (which reads build/bin/rules) and the settings document of its Init.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CODBCDatabaseSession.h"
#include "IMVDBSQLConverter.h"
#include "TestConnection.h"

namespace rs
{

inline IMVDBPtr<CODBCDatabaseSession> Session(const std::string& dsn)
{
    IMVDBPtr<CODBCDatabaseSession> session(new CODBCDatabaseSession());
    session->SetDataSourceName(dsn.c_str());
    if (dsn != "mv_sqlite")
        session->SetUserName(MvTest::EnvText("MV_TEST_USER").c_str());
    session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
    const bool precache = false;
    ::SetParam(session.Get(), "PRECACHE_OBJECTS", &precache);
    EXPECT_EQ(0, session->Connect()) << dsn;
    return session;
}

// The settings document of Init: the DDL options given, by name.
inline std::string Settings(const std::map<std::string, std::string>& options = {})
{
    std::string xml = "<Settings><Options>";
    for (const auto& option : options)
        xml += "<Option section=\"DDL\" name=\"" + option.first + "\" value=\"" + option.second + "\"/>";
    return xml + "</Options></Settings>";
}

// The converter library of build/bin, loaded once for the process.
inline IMVDBPtr<IMVDBSQLConverter2> Converter(const std::string& folder = MV_BIN_DIR)
{
    static std::map<std::string, MVDBLIBCreateInstanceFn> factories;
    MVDBLIBCreateInstanceFn& factory = factories[folder];
    if (factory == nullptr)
    {
        void* library = dlopen((folder + "/MVDBSQLConverter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(nullptr, library) << dlerror();
        if (library != nullptr)
            factory = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(library, "MVDBLIBCreateInstance"));
    }
    IMVDBPtr<IMVDBSQLConverter2> converter;
    IMVDBErrorInfo* error = nullptr;
    if (factory != nullptr)
        factory("IDIMVDBSQLConverter2", converter.GetVoidAddressOf(), &error);
    return converter;
}

inline std::string LastError(IMVDBSQLConverter2* converter)
{
    IMVDBPtr<IMVDBErrorInfo> error;
    converter->get_LastError(error.GetAddressOf());
    if (!error)
        return "(none)";
    char text[4096] = {0};
    unsigned length = 0;
    error->get_Description(text, sizeof text, &length);
    return text;
}

inline std::string TargetText(IMVDBSQLConverter2* converter)
{
    unsigned length = 0;
    converter->get_TargetQuery(nullptr, 0, &length);
    std::string text(length + 1, '\0');
    converter->get_TargetQuery(&text[0], length + 1, &length);
    text.resize(length);
    return text;
}

// A converter from source to target, initialised with the settings.
inline IMVDBPtr<IMVDBSQLConverter2> Prepared(IMVDBDatabaseInfo2* source, IMVDBDatabaseInfo2* target,
                                             const std::string& settings)
{
    IMVDBPtr<IMVDBSQLConverter2> converter = Converter();
    if (!converter)
        return converter;
    EXPECT_EQ(0, converter->set_SourceDatabaseInfo(source)) << LastError(converter.Get());
    EXPECT_EQ(0, converter->set_TargetDatabaseInfo(target)) << LastError(converter.Get());
    EXPECT_EQ(0, converter->Init(settings.c_str())) << LastError(converter.Get());
    return converter;
}

// The text of a statement converted; the failure's description when it fails.
inline std::string Convert(IMVDBSQLConverter2* converter, const std::string& text)
{
    if (converter->set_SourceQuery(text.c_str()) < 0)
        return "set_SourceQuery failed: " + LastError(converter);
    if (converter->Convert() < 0)
        return "Convert failed: " + LastError(converter);
    return TargetText(converter);
}

} // namespace rs
