#pragma once

#include "codeplug/rules/AreaSet.h"
#include "ui/ImageCopy.h"

// What Cancel puts back on a page: the image as the page found it when it opened. The page's own areas and
// the areas its table rules changed go back together, as one step. Changes other pages made meanwhile (seen
// as the bytes that changed while the page was not the active one) are theirs: when they touch one of those
// areas, or when putting the areas back would leave a reference to a record that is not there, nothing is put
// back.
//
// The copies of the image are shared block by block with every other cancel point (CImageCopy): a page that
// opens or stops being the active one adds only the blocks that changed since another page took them. Every
// area of the image stays in the point, so an area a rule changes later (rules report their areas only after
// they ran) is put back as it was when the page opened.
class CCancelPoint {
public:
    CCancelPoint() = default;
    CCancelPoint(const CCancelPoint&) = delete;
    CCancelPoint& operator=(const CCancelPoint&) = delete;
    // The copies may hold key or password bytes: none of them stays behind in freed memory (the last holder
    // of a block wipes it).
    ~CCancelPoint() = default;

    // The image as it is now is the point to return to; own are the areas the page edits.
    void Take(const CAreaSet& own);
    bool Taken() const { return !m_start.Empty(); }
    // Areas the page's table rules changed.
    void Touch(const CAreaSet& areas) { m_own.Add(areas); }
    // The page is no longer the active one (its controls are written back): what changes from now on is
    // another's doing, until Return.
    void Leave();
    void Return();
    // The codeplug was saved: the file holds the image as it is now.
    void Saved() { m_bSavedSince = true; }

    // Puts the page's areas back as they were at the point and adds those it changed to restored. False when
    // another's changes stand in the way; the image is then left as it is.
    bool Restore(CAreaSet* restored);
    // Whether the codeplug is, after a Restore, as unchanged as it was at the point: the whole image is as it
    // was then, the data-modified flag was clear then and nothing was saved since.
    bool UnchangedSincePoint() const;

private:
    CImageCopy m_start; // the image at the point
    CImageCopy m_left;  // the image when the page stopped being the active one
    CAreaSet m_own;
    CAreaSet m_foreign; // areas another changed since the point
    bool m_bCleanAtStart = false;
    bool m_bSavedSince = false;
};
