/*
 * Builds, as strings, the JavaScript that the preview's page runs; nothing is executed here. The
 * scripts share one object, window.__pv, which afterOpen creates, so afterOpen has to run first:
 * without that object observe and stick do nothing and sticks answers false. A mark written before
 * the page has a body is parked in the object, and a later observe puts it in place. gapWords
 * makes the wording such a mark can carry.
 */
#include "preview/PageScripts.h"

#include "preview/PageWrites.h"

#include <QLocale>

namespace parlevo {

namespace page_scripts {

namespace {

/** The mark's own box: a line of its own between dashed rules, whatever the log's styles. */
const char kMarkStyle[] = "display:block!important;margin:.5em 0;padding:.3em .5em;"
                          "border-top:1px dashed #999;border-bottom:1px dashed #999;background:#f3f3f3;"
                          "color:#555;font-size:90%;font-style:normal;font-weight:normal;text-align:center;"
                          "white-space:normal;user-select:none;-webkit-user-select:none";

} // namespace

// An object already there is reused, so its stick flag (true at first) carries over from one
// document to the next. The observer, the remembered elements, the parked mark and the input
// deadline belong to the old document and are reset. The old listeners come off before the new
// ones go on, or a second run would leave two sets reacting to one event.
QString afterOpen(bool collect) {
    // The end has 2 pixels of slack: with a height of 1000 and a viewport of 400, a scroll place
    // of 598 still counts as the end. A script link carries the refused address only while its
    // click is handled; the zero timeout puts the original href back, so a second click finds the
    // link unchanged.
    return QStringLiteral(
               "(function(){var p=window.__pv||(window.__pv={stick:true,h:-1});"
               "if(p.onScroll){removeEventListener('scroll',p.onScroll);"
               "document.removeEventListener('click',p.onClick,true);"
               "['wheel','keydown','mousedown','touchstart'].forEach(function(t){"
               "removeEventListener(t,p.onInput,true);});}"
               "if(p.ro)p.ro.disconnect();p.ro=null;p.de=null;p.body=null;p.pendingMark=null;p.h=-1;p.input="
               "0;"
               // Only a scroll soon after the reader's own input (a wheel, a key, the mouse) is the
               // reader's; any other (the layout changing, the view made anew) leaves the page where
               // it sticks.
               "p.onInput=function(){p.input=performance.now()+1500;};"
               "['wheel','keydown','mousedown','touchstart'].forEach(function(t){"
               "addEventListener(t,p.onInput,{capture:true,passive:true});});"
               "p.onScroll=function(){var se=document.scrollingElement||document.documentElement;"
               "var h=se.scrollHeight;p.h=h;var atEnd=innerHeight+scrollY>=h-2;"
               "if(performance.now()<p.input){p.stick=atEnd;return;}if(p.stick&&!atEnd)scrollTo(0,h);};"
               "addEventListener('scroll',p.onScroll,{passive:true});"
               "p.onClick=function(e){var "
               "a=e.target&&e.target.closest?e.target.closest('a[href],area[href]'):null;"
               "if(!a||a.protocol!=='javascript:')return;var href=a.getAttribute('href');"
               "a.setAttribute('href','%1:'+encodeURIComponent(href));"
               "setTimeout(function(){a.setAttribute('href',href);},0);};"
               "document.addEventListener('click',p.onClick,true);"
               "if(%2&&typeof gc==='function')setTimeout(function(){gc();},0);})();")
        .arg(QLatin1String(kRefusedLinkScheme), collect ? QLatin1String("true") : QLatin1String("false"));
}

// Cheap to run after every write: the observer is rebuilt only when the root element is a
// different one. The body is checked separately because the parser may create it in a later write
// than the root. A new observer also clears the remembered body, so that the body is observed
// again.
QString observe() {
    return QStringLiteral(
        "(function(){var p=window.__pv;if(!p)return;var de=document.documentElement;"
        "if(de&&p.de!==de){p.de=de;if(p.ro)p.ro.disconnect();"
        "p.ro=new ResizeObserver(function(){var se=document.scrollingElement||document.documentElement;"
        "p.h=se.scrollHeight;if(p.stick)scrollTo(0,p.h);});p.ro.observe(de);p.body=null;}"
        "var b=document.body;if(b&&p.ro&&p.body!==b){p.body=b;p.ro.observe(b);}"
        "if(p.pendingMark&&b){b.insertBefore(p.pendingMark,b.firstChild);p.pendingMark=null;}})();");
}

// Only the flag changes here. The page itself moves at the next size change or scroll event that
// finds the flag set.
QString stick(bool atEnd) {
    return atEnd ? QStringLiteral("if(window.__pv)__pv.stick=true;")
                 : QStringLiteral("if(window.__pv)__pv.stick=false;");
}

// The double negation gives a plain boolean even when the object does not exist yet.
QString sticks() {
    return QStringLiteral("(!!(window.__pv&&__pv.stick))");
}

// The comment is looked for first as the deepest last node, where the parser normally leaves it,
// then by walking all comments (128 selects comment nodes). If the log's markup swallowed it as
// text, none is found and the mark goes to an end of the body. The side is put between quotes
// unescaped, so it must be one of the two plain words; the words go through jsString, which brings
// its own quotes. One arg call fills all three places, so a percent sign in the words is not taken
// for a place.
QString writeMark(const QString& side, const QString& words) {
    // The parser puts the comment where the log's own markup stands (in a table, a list, a
    // font); the mark takes its place there. Where that is outside the body, the mark goes to
    // the body's start (above) or end (below).
    return QStringLiteral(
               "document.write('<!--parlevo-mark-->');"
               "(function(){var n=document;while(n.lastChild)n=n.lastChild;"
               "var c=(n.nodeType===8&&n.data==='parlevo-mark')?n:null;"
               "if(!c){var t=document.createTreeWalker(document,128);"
               "while(t.nextNode())if(t.currentNode.data==='parlevo-mark'){c=t.currentNode;break;}}"
               "var m=document.createElement('parlevo-mark');m.setAttribute('data-side','%1');"
               "m.setAttribute('data-words',%2);m.setAttribute('style','%3');"
               "var s=document.createElement('style');"
               "s.textContent='parlevo-mark::before{content:attr(data-words)}';m.appendChild(s);"
               "var p=c&&c.parentNode;"
               "if(p&&p.nodeType===1&&p!==document.documentElement&&p.localName!=='head'){var box=m;"
               // Among a table's rows, a row of its own across the table.
               "if(/^(table|tbody|thead|tfoot|tr)$/.test(p.localName)){var td=document.createElement('td');"
               "td.colSpan=999;td.appendChild(m);box=td;if(p.localName!=='tr'){box=document.createElement('"
               "tr');"
               "box.appendChild(td);}}p.replaceChild(box,c);return;}if(c)c.remove();var b=document.body;"
               "if(b){if('%1'==='above')b.insertBefore(m,b.firstChild);else b.appendChild(m);}"
               "else if(window.__pv)__pv.pendingMark=m;})();")
        .arg(side, jsString(words), QLatin1String(kMarkStyle));
}

// The rectangle is relative to the viewport, so scrollY is added: a bottom of -40 at scroll place
// 100 gives 60. The edge taken is the one facing the log text next to the mark.
QString markEdge(const QString& side) {
    return QStringLiteral("(function(){var m=document.querySelector('parlevo-mark[data-side=%1]');"
                          "if(!m)return -1;var r=m.getBoundingClientRect();return %2+scrollY;})()")
        .arg(side, side == QLatin1String("above") ? QLatin1String("r.bottom") : QLatin1String("r.top"));
}

} // namespace page_scripts

// The units are the whole gap, the cut part included; lines counts whole lines only.
QString gapWords(bool above, qsizetype lines, qsizetype units, qsizetype cutUnits) {
    const QLocale c(QLocale::English);
    // A fixed locale keeps the digit grouping the same on every system: 12345 is written 12,345.
    const QString scroll = above ? QStringLiteral("上へスクロールすると表示します")
                                 : QStringLiteral("下へスクロールすると表示します");
    // With no whole line in the gap the cut part is all there is, so the total is left out.
    if (cutUnits > 0 && lines == 0)
        return QStringLiteral("（ここに次の行の前半 %1 文字があります。%2）")
            .arg(c.toString(cutUnits), scroll);
    if (cutUnits > 0)
        return QStringLiteral(
                   "（ここにログの %1 行と次の行の前半 %2 文字（あわせて %3 文字）があります。%4）")
            .arg(c.toString(lines), c.toString(cutUnits), c.toString(units), scroll);
    return QStringLiteral("（ここにログの %1 行（%2 文字）があります。%3）")
        .arg(c.toString(lines), c.toString(units), scroll);
}

} // namespace parlevo
