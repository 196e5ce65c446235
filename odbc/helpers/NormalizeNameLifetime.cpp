// The normaliser's construction and the references it holds; kept apart so that a program that
// only holds normalisers does not link the identifier rules.
#include "IMVDBIdentifierInfo.h"
#include "NormalizeName.h"

CNormalizeName::CNormalizeName(IMVDBIdentifierInfo* owner) : m_owner(owner) {}

CNormalizeName::~CNormalizeName()
{
    Hold(SourceDatabaseInfo, nullptr);
    Hold(TargetDatabaseInfo, nullptr);
}

void CNormalizeName::Hold(IMVDBIdentifierInfo*& slot, IMVDBIdentifierInfo* info)
{
    // The owner holds this normaliser: counting it would keep both alive for ever.
    if (info != nullptr && info != m_owner)
        info->AddRef();
    if (slot != nullptr && slot != m_owner)
        slot->Release();
    slot = info;
}
