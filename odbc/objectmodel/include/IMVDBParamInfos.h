// Items of the small cursors that routine and view heads are built from: a stored-procedure
// parameter, a trigger event row and a view column. Texts are copied out as CopyStringOut does.
#pragma once

#include <cstdint>
#include <string>

#include "IMVDBList.h"
#include "MVDBErrorInfo.h"
#include "MVDBMain.h"

// Small read-only items that hand facts about parameters, trigger events and view columns to
// callers through reference-counted interfaces. Each interface carries its own id and
// status-returning getters; CParamInfoT adds the lookup by that id, and the concrete classes
// answer from public fields that whoever builds the item fills directly. Text leaves through
// caller-supplied buffers, and ReadInfoText turns such a getter back into a std::string by calling
// it twice.
class IMVDBStoredProcedureParamInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBStoredProcedureParamInfo"; }
    // 0 input, any other value output.
    virtual int get_ParamType(int32_t* value) = 0;
    virtual int get_ParamName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_TypeName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Length(int32_t* value) = 0;
    virtual int get_Precision(int32_t* value) = 0;
    virtual int get_Scale(int32_t* value) = 0;

protected:
    // Protected and not virtual: code that holds only the interface pointer cannot delete the item
    // and has to give back its reference instead.
    ~IMVDBStoredProcedureParamInfo() = default;
};

class IMVDBTriggerParamInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBTriggerParamInfo"; }
    virtual int get_TriggerName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_TableName(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_TriggerType(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Timing(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Event(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_EventTable(char* buffer, unsigned size, unsigned* length) = 0;
    virtual int get_Orientation(char* buffer, unsigned size, unsigned* length) = 0;

protected:
    ~IMVDBTriggerParamInfo() = default;
};

class IMVDBViewColumnInfo : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBViewColumnInfo"; }
    virtual int get_ColumnName(char* buffer, unsigned size, unsigned* length) = 0;

protected:
    ~IMVDBViewColumnInfo() = default;
};

// Answers its own interface id besides "IDIMVDBUnknown".
template <class I> class CParamInfoT : public MVDBUnknownT<I>
{
public:
    int QueryInterface(const char* id, void** out) override
    {
        // A null out skips this branch, so the base class decides what it answers.
        if (out != nullptr && MVDBIdEquals(id, I::GetIDI()))
        {
            *out = static_cast<I*>(this);
            // The caller receives a reference of its own and must release it. The "this->" is
            // needed because the base depends on the template parameter, where a plain AddRef()
            // would not be looked up.
            this->AddRef();
            return 0;
        }
        return MVDBUnknownT<I>::QueryInterface(id, out);
    }

protected:
    // Shared body of the integer getters: a null target gives -4 and writes nothing, otherwise the
    // value is stored and 0 returned.
    static int Int(int32_t value, int32_t* out)
    {
        if (out == nullptr)
            return -4;
        *out = value;
        return 0;
    }
};

class CStoredProcedureParamInfo : public CParamInfoT<IMVDBStoredProcedureParamInfo>
{
public:
    int get_ParamType(int32_t* value) override { return Int(ParamType, value); }
    int get_ParamName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(Name, buffer, size, length);
    }
    int get_TypeName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(TypeName, buffer, size, length);
    }
    int get_Length(int32_t* value) override { return Int(Length, value); }
    int get_Precision(int32_t* value) override { return Int(Precision, value); }
    int get_Scale(int32_t* value) override { return Int(Scale, value); }

    // An item whose fields are left alone reads as an input parameter with empty texts and zero
    // sizes.
    int32_t ParamType = 0;
    std::string Name;
    std::string TypeName;
    int32_t Length = 0;
    int32_t Precision = 0;
    int32_t Scale = 0;
};

class CTriggerParamInfo : public CParamInfoT<IMVDBTriggerParamInfo>
{
public:
    int get_TriggerName(char* b, unsigned s, unsigned* l) override
    {
        // The slots of Texts have no names, so the index in each getter must agree with the order
        // listed at the array; whoever fills the array relies on the same order.
        return CopyStringOut(Texts[0], b, s, l);
    }
    int get_TableName(char* b, unsigned s, unsigned* l) override { return CopyStringOut(Texts[1], b, s, l); }
    int get_TriggerType(char* b, unsigned s, unsigned* l) override
    {
        return CopyStringOut(Texts[2], b, s, l);
    }
    int get_Timing(char* b, unsigned s, unsigned* l) override { return CopyStringOut(Texts[3], b, s, l); }
    int get_Event(char* b, unsigned s, unsigned* l) override { return CopyStringOut(Texts[4], b, s, l); }
    int get_EventTable(char* b, unsigned s, unsigned* l) override { return CopyStringOut(Texts[5], b, s, l); }
    int get_Orientation(char* b, unsigned s, unsigned* l) override
    {
        return CopyStringOut(Texts[6], b, s, l);
    }

    // Trigger name, table, trigger type text, timing, event, event table, orientation.
    std::string Texts[7];
};

class CViewColumnInfo : public CParamInfoT<IMVDBViewColumnInfo>
{
public:
    int get_ColumnName(char* buffer, unsigned size, unsigned* length) override
    {
        return CopyStringOut(ColumnName, buffer, size, length);
    }
    std::string ColumnName;
};

// Reads a text getter whole: the size first, then the text.
template <class I> std::string ReadInfoText(I* info, int (I::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    // A null buffer of size 0 asks for the length only. A negative result ends in an empty string,
    // so callers cannot tell a failure from an empty text.
    if ((info->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    // The length does not count the terminating zero: "abc" reports 3 and needs a buffer of 4.
    std::string text(length + 1, '\0');
    if ((info->*getter)(&text[0], length + 1, &length) < 0)
        return std::string();
    // Drops the extra character again; left in, the string would end in a zero character and
    // compare unequal to the same text.
    text.resize(length);
    return text;
}
