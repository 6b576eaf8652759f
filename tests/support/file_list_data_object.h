// A data object such as the shell hands to a drop target: a file list
// (CF_HDROP: a DROPFILES header, the names each ended by a NUL, and a second
// NUL), its names in ANSI (fWide 0, as older programs drop them) or in UTF-16
// (fWide 1, as the shell does), or only a text. For the drop tests and the
// drag source helper.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace realsuffix::test {

class FileListDataObject final : public IDataObject {
public:
    // Offers the ANSI `names` as a file list of ANSI names.
    explicit FileListDataObject(const std::vector<std::string>& names) : wide_(false) {
        for (const std::string& name : names) names_ += name + '\0';
        if (names.empty()) names_ += '\0';
        names_ += '\0';
    }
    // Offers the UTF-16 `names` as a file list of UTF-16 names.
    explicit FileListDataObject(const std::vector<std::wstring>& names) : wide_(true) {
        std::wstring list;
        for (const std::wstring& name : names) list += name + L'\0';
        if (names.empty()) list += L'\0';
        list += L'\0';
        names_.assign(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(wchar_t));
    }
    // Offers only `text`, as a text editor's drag does.
    static FileListDataObject textOnly(std::string text) {
        FileListDataObject data(std::vector<std::string>{});
        data.offersFiles_ = false;
        data.text_ = std::move(text);
        return data;
    }
    FileListDataObject(FileListDataObject&&) = default;

    bool failGetData = false;   // answer every GetData with an error
    bool countReleases = true;  // hand out a medium whose release is counted
    int getDataCalls = 0;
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
        if (!(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
        if (format->cfFormat == CF_HDROP && offersFiles_) return S_OK;
        if (format->cfFormat == CF_TEXT && !offersFiles_) return S_OK;
        return DV_E_FORMATETC;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        ++getDataCalls;
        if (failGetData) return E_UNEXPECTED;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK) return offered;
        HGLOBAL block = offersFiles_ ? fileListBlock() : textBlock();
        if (block == nullptr) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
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
        if (out != nullptr) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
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
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names_.size());
        if (block == nullptr) return nullptr;
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = wide_ ? TRUE : FALSE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names_.data(), names_.size());
        GlobalUnlock(block);
        return block;
    }

    HGLOBAL textBlock() const {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text_.size() + 1);
        if (block == nullptr) return nullptr;
        std::memcpy(GlobalLock(block), text_.c_str(), text_.size() + 1);
        GlobalUnlock(block);
        return block;
    }

    std::string names_;  // the list's bytes after the header, its two final NULs included
    bool wide_;
    bool offersFiles_ = true;
    std::string text_;
    ULONG references_ = 1;
    MediumReleaser releaser_;
};

}  // namespace realsuffix::test
