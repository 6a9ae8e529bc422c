// The engine module's shared library: its entry points by name, for preview/EngineModule's loader.
#include "engine/EngineModuleTable.h"
#include "export/HtmlRenderer.h"

extern "C" {

// The first call builds the table and later calls return the same address, which stays valid while
// the library is loaded, so the caller must not free it.
Q_DECL_EXPORT const parlevo::EngineModule* parlevo_engine_module() {
    return parlevo::engineModuleTable();
}

Q_DECL_EXPORT parlevo::HtmlRenderer* parlevo_engine_html_renderer(const parlevo::ExportRequest& request,
                                                                  parlevo::ExportControl& control,
                                                                  parlevo::StagedParts& parts,
                                                                  parlevo::HtmlRenderer::Done done) {
    // The lookup gives an untyped address, so this cast must name the exact type it was stored
    // from. The name is one engineModuleSymbol knows, so the result is not null.
    return reinterpret_cast<parlevo::CreateHtmlRenderer>(parlevo::engineModuleSymbol(
        parlevo::kCreateHtmlRendererSymbol))(request, control, parts, std::move(done));
}
}
