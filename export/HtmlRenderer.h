#pragma once
#include "export/ExportControl.h"
#include "export/ExportRequest.h"
#include "export/StagedParts.h"

#include <functional>
#include <optional>
#include <vector>

namespace parlevo {

/**
 * An HTML log rendered by the browser engine under the preview's rules, made by the engine's
 * module (engine/HtmlRender) once an export first needs it, in pieces of bounded size: done gets
 * a PDF's pieces in order (the job joins them), or for a picture nothing, its parts staged as
 * they were made; or nothing and how it stopped (cancelled, the engine failed, too many parts).
 * Made by the module's factory and ended with dispose(), never deleted: the engine's objects
 * go in their order, later.
 */
class HtmlRenderer {
public:
    using Done = std::function<void(std::optional<std::vector<RenderedFile>> pieces, ExportOutcome stopped)>;
    virtual void start() = 0;
    /** Stops; done is not called after this; request and control may go at once. */
    virtual void dispose() = 0;

protected:
    ~HtmlRenderer() = default;
};

/** The engine module's factory of renders (preview/EngineModule.h's engineSymbol). */
using CreateHtmlRenderer = HtmlRenderer* (*)(const ExportRequest& request, ExportControl& control,
                                             StagedParts& parts, HtmlRenderer::Done done);
inline constexpr char kCreateHtmlRendererSymbol[] = "parlevo_engine_html_renderer";

} // namespace parlevo
