// A data object such as the shell hands to a drop target: a file list
// (CF_HDROP: a DROPFILES header, the ANSI names each ended by a NUL, and a
// second NUL), or only a text. For the drop tests and the drag source helper.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace realsuffix::testing {

// A test double for a drag's data: Release never deletes, since references_ starts at 1 and the
// owner controls the lifetime, so COM callers only have to keep their counts balanced.
class FileListDataObject final : public IDataObject {
public:
    // Offers `names` as a file list.
    explicit FileListDataObject(std::vector<std::string> names) : names_(std::move(names)) {}
    // Offers only `text`, as a text editor's drag does.
    static FileListDataObject textOnly(std::string text) {
        // An empty name list, then offersFiles_ switched off, so QueryGetData accepts CF_TEXT
        // only.
        FileListDataObject data({});
        data.offersFiles_ = false;
        data.text_ = std::move(text);
        return data;
    }
    FileListDataObject(FileListDataObject&&) = default;

    bool failGetData = false;   // answer every GetData with an error
    bool countReleases = true;  // hand out a medium whose release is counted
    // Counts every GetData call, including those refused by failGetData or by the format check.
    int getDataCalls = 0;
    // Raised each time the releaser's count falls to zero, so a test can check that the receiver
    // released each medium it got.
    int mediumReleases = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (format == nullptr) return E_INVALIDARG;
        // The medium must allow HGLOBAL and the aspect must be content; otherwise the call is
        // refused whatever the clipboard format.
        if (!(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
        // Exactly one format is offered: CF_HDROP for a file list, CF_TEXT for text only.
        if (format->cfFormat == CF_HDROP && offersFiles_) return S_OK;
        if (format->cfFormat == CF_TEXT && !offersFiles_) return S_OK;
        return DV_E_FORMATETC;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        ++getDataCalls;
        // Checked before the format, so every call fails while the flag is set, yet each one is
        // still counted.
        if (failGetData) return E_UNEXPECTED;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        // Each call makes a fresh block that the receiver owns until it releases the medium.
        HGLOBAL block = offersFiles_ ? fileListBlock() : textBlock();
        if (block == nullptr) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        // With pUnkForRelease null, ReleaseStgMedium would free the block itself.
        if (countReleases) {
            // ReleaseStgMedium then releases this instead of freeing the block.
            releaser_.owner = this;
            releaser_.block = block;
            releaser_.AddRef();
            medium->pUnkForRelease = &releaser_;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The out structure gets a null ptd, as the interface asks, even though the call is not
        // supported.
        if (out != nullptr) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        // lindex -1 means all of the data.
        FORMATETC format{static_cast<CLIPFORMAT>(offersFiles_ ? CF_HDROP : CF_TEXT), nullptr, DVASPECT_CONTENT, -1,
                         TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // Stands in for the receiver's GlobalFree, and counts it.
    struct MediumReleaser final : IUnknown {
        FileListDataObject* owner = nullptr;
        HGLOBAL block = nullptr;
        ULONG references = 0;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
        // The last release counts one medium release and frees the block it was handed.
        ULONG STDMETHODCALLTYPE Release() override {
            if (--references == 0) {
                ++owner->mediumReleases;
                GlobalFree(block);
                block = nullptr;
            }
            return references;
        }
    };

    HGLOBAL fileListBlock() const {
        std::string names;
        // Each name is ended by its own NUL; for {"a.txt"} this gives "a.txt\0" and then
        // "a.txt\0\0" after the next line, 7 bytes.
        for (const std::string& name : names_) names += name + '\0';
        names += '\0';
        // An empty list yields two NULs, not one, so a reader sees an empty list rather than
        // running past the end.
        if (names_.empty()) names += '\0';
        // GMEM_ZEROINIT leaves the header's pt and fNC at zero.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
        if (block == nullptr) return nullptr;
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        // pFiles is the byte offset from the start of the header to the first name.
        header->pFiles = sizeof(DROPFILES);
        header->fWide = FALSE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(block);
        return block;
    }

    HGLOBAL textBlock() const {
        // One extra byte for the terminating NUL.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text_.size() + 1);
        if (block == nullptr) return nullptr;
        std::memcpy(GlobalLock(block), text_.c_str(), text_.size() + 1);
        GlobalUnlock(block);
        return block;
    }

    std::vector<std::string> names_;
    bool offersFiles_ = true;
    std::string text_;
    ULONG references_ = 1;
    MediumReleaser releaser_;
};

}  // namespace realsuffix::testing
