/*
 * Ties the engine's classes to the plain function pointers that the preview and the export call,
 * so they need no engine header. A caller reaches the functions either through the table or by
 * name.
 */
#include "engine/EngineModuleTable.h"

#include "engine/EnginePreviewPage.h"
#include "engine/EngineSetup.h"
#include "engine/HtmlRender.h"

#include <cstring>

namespace parlevo {

namespace {

QString unavailableReason() {
    return webEngineUnavailableReason();
}

PreviewPage* createPage(QWidget* parent, PreviewPage::Handlers handlers) {
    return new EnginePreviewPage(parent, std::move(handlers));
}

HtmlRenderer* createHtmlRenderer(const ExportRequest& request, ExportControl& control, StagedParts& parts,
                                 HtmlRenderer::Done done) {
    return new HtmlRender(request, control, parts, std::move(done));
}

} // namespace

const EngineModule* engineModuleTable() {
    // Preparation runs inside the static's initializer, so no caller can get createPage, and with
    // it a profile, before the engine is set up.
    static const EngineModule table = [] {
        prepareWebEngine();
        return EngineModule{unavailableReason, createPage};
    }();
    return &table;
}

void* engineModuleSymbol(const char* name) {
    // A lookup only returns an address and prepares nothing; that happens when engineModuleTable
    // itself is called.
    if (std::strcmp(name, kEngineModuleSymbol) == 0)
        return reinterpret_cast<void*>(&engineModuleTable);
    if (std::strcmp(name, kCreateHtmlRendererSymbol) == 0) {
        // The typed variable makes the compiler check the signature before void* drops it.
        CreateHtmlRenderer create = createHtmlRenderer;
        return reinterpret_cast<void*>(create);
    }
    return nullptr;
}

void useLinkedEngineModule() {
    useLinkedEngine(engineModuleTable(), engineModuleSymbol);
}

} // namespace parlevo
