// MVTranslator: applies one rule stylesheet (by default the precompiled tree-to-serial one) to the
// XML text on standard input and writes the result to standard output.
#include <iostream>
#include <unistd.h>

#include "ChildProgram.h"
#include "MVStatementSerial.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "RuleFiles.h"

namespace po = boost::program_options;

namespace
{

const char kTreeToSerial[] = ".Precompiled\\tree2serial.crs";

// Transforms the input in place: the result, or the error text of the step that failed.
int TransformInput(const po::variables_map& vm, std::string& input)
{
    if (vm.count("MGRVKRWZD"))
        SetRavantorParent(1);
    std::string rules;
    if (LoadRuleStylesheet(rules, vm["XSLTPATH"].as<std::string>()) != 0 || InlineRuleImports(rules) != 0)
    {
        input = "Error: MVTranslatorCmd LoadRuleFile";
        return -1;
    }
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer(0);
    if (!transformer || !transformer->LoadStylesheet(rules))
    {
        input = "Error: MVTranslatorCmd SetStylesheet";
        return -1;
    }
    const char* failure = nullptr;
    auto transform = [&](const std::string& tree, std::string& out)
    {
        if (!transformer->LoadInput(tree, ""))
            failure = "Error: MVTranslatorCmd SetSource";
        else if (!transformer->Transform())
            failure = "Error: MVTranslatorCmd Transform";
        else
            out = transformer->GetResult();
        transformer->SetInputDocument(nullptr);
        transformer->Reset();
        return failure == nullptr;
    };
    // The tree-to-serial rules go a batch of statements at a time; other rule files take the
    // document whole. The stock rules are walked natively where the walk reads the tree.
    std::string result;
    const bool serial = vm["XSLTPATH"].as<std::string>() == kTreeToSerial;
    const bool stock = serial && rules == MVXslt::LoadXslt(MVXslt::kTree2SerialId);
    if (!(serial ? SerialiseByStatements(input, stock ? NativeOrStylesheet(transform) : transform, result)
                 : transform(input, result)))
    {
        input = failure != nullptr ? failure : "Error: MVTranslatorCmd Transform";
        return -1;
    }
    input.swap(result);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const po::options_description options = MVChild::TranslatorOptions();
    po::variables_map vm;
    const bool parsed = MVChild::ParseArguments(argc, argv, options, vm, "");
    if (vm.count("HELP"))
    {
        MVChild::PrintBanner();
        MVChild::PrintOptions(options);
        std::cout << std::endl;
        return 0;
    }
    if (!parsed)
        return -1;
    const int size = vm.count("QUERYSIZE") ? vm["QUERYSIZE"].as<int>() : 0;
    std::string input;
    MVChild::ReadInput(STDIN_FILENO, input, size > 0 ? static_cast<size_t>(size) : 0);
    const std::string debug = vm.count("CMPFNAME") ? vm["CMPFNAME"].as<std::string>() : std::string();
    if (!debug.empty())
        MVChild::WriteTextFile(debug + "TRPRE", input);
    if (input.empty())
    {
        MVChild::PrintBanner();
        MVChild::PrintOptions(options);
        std::cout << std::endl;
        return -1;
    }
    const int result = TransformInput(vm, input);
    MVChild::WriteAll(STDOUT_FILENO, input);
    ::close(STDOUT_FILENO);
    if (!debug.empty())
        MVChild::WriteTextFile(debug + "TRPOST", input);
    return result;
}
