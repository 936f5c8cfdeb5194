/*
 * Builds the page list once and shares it between calls.
 */
#include "pages/templates/TemplatePages.h"

#include "pages/templates/DdaTemplateFrm.h"

const PageList& TemplatePages() {
    static const PageList pages = {PageRow<CDdaTemplateFrm>()};
    return pages;
}
