// Parse-tree texts through the native tree-to-serial walk: whatever it reads, the tree-to-serial
// stylesheet must give the same text for (a text it refuses is the stylesheet's to answer).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "MVListChains.h"
#include "MVTreeSerial.h"
#include "MVXslt.h"
#include "MVXsltResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string stylesheet = MVXslt::LoadXslt(MVXslt::kTree2SerialId);
    static std::shared_ptr<xml::XMLTransformer> transformer = []
    {
        xmlSetGenericErrorFunc(nullptr, fuzz::NoXmlErrors);
        std::shared_ptr<xml::XMLTransformer> t = xml::CreateXMLTransformer(0);
        if (!t || !t->LoadStylesheet(stylesheet))
            fuzz::Fail("tree_serial", "the stylesheet does not load");
        return t;
    }();
    const std::string tree(reinterpret_cast<const char*>(data), size);
    std::string native;
    if (!SerialiseTreeNatively(tree, native))
        return 0;
    std::string folded;
    const bool isFolded = FoldListChains(tree, folded);
    if (!transformer->LoadInput(isFolded ? folded : tree, "") || !transformer->Transform())
        fuzz::Fail("tree_serial", "the walk read a text the stylesheet refuses");
    if (transformer->GetResult() != native)
        fuzz::Fail("tree_serial", "serial texts differ:\n" + native + "\n" + transformer->GetResult());
    transformer->SetInputDocument(nullptr);
    transformer->Reset();
    return 0;
}
