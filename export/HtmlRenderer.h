#pragma once
#include "export/ExportControl.h"
#include "export/ExportRequest.h"

#include <functional>
#include <optional>
#include <vector>

namespace parlevo {

/**
 * An HTML log rendered by the browser engine under the preview's rules, made by the engine's
 * module (engine/HtmlRender) once an export first needs it: done gets the files, or nothing
 * when cancelled or the engine failed (error then says why). Made by the module's factory and
 * ended with dispose(), never deleted: the engine's objects go in their order, later.
 */
class HtmlRenderer {
public:
    using Done = std::function<void(std::optional<std::vector<RenderedFile>> files, int error)>;
    virtual void start() = 0;
    /** Stops; done is not called after this; request and control may go at once. */
    virtual void dispose() = 0;

protected:
    ~HtmlRenderer() = default;
};

/** The engine module's factory of renders (preview/EngineModule.h's engineSymbol). */
using CreateHtmlRenderer = HtmlRenderer* (*)(const ExportRequest& request, ExportControl& control,
                                             HtmlRenderer::Done done);
inline constexpr char kCreateHtmlRendererSymbol[] = "parlevo_engine_html_renderer";

} // namespace parlevo
