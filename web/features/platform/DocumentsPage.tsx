// "/super-admin/documents": platform-wide PDF documents.
import * as React from 'react'
import { FileTextIcon, PencilIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { uploadFile } from '@core/api'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { SearchInput } from '@ui/search-input'
import { Skeletons } from '@ui/skeletons'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import {
  createDocument,
  deleteDocument,
  fetchDocuments,
  selectDocumentsState,
  updateDocument,
  type PlatformDocument,
} from './documentsSlice'
import { nameAfterPick } from './operatorPageRules'

/** The uploaded file's link, or null when the upload failed. */
async function uploadPdf(file: File): Promise<string | null> {
  try {
    const res = await uploadFile('/upload', file)
    const body = (await res.json().catch(() => null)) as { data?: { url?: unknown } } | null
    return res.ok && typeof body?.data?.url === 'string' ? body.data.url : null
  } catch {
    return null
  }
}

function DocumentDialog({ open, onOpenChange, document }: { open: boolean; onOpenChange: (o: boolean) => void; document: PlatformDocument | null }) {
  const dispatch = useAppDispatch()
  const [name, setName] = React.useState('')
  const [file, setFile] = React.useState<File | null>(null)
  const [saving, setSaving] = React.useState(false)
  const input = React.useRef<HTMLInputElement>(null)
  React.useEffect(() => {
    if (open) {
      setName(document?.name ?? '')
      setFile(null)
    }
  }, [open, document])
  const failure = document ? 'Failed to update document' : 'Failed to upload document'

  const save = async () => {
    setSaving(true)
    let url: string | undefined
    if (file) {
      const uploaded = await uploadPdf(file)
      if (!uploaded) {
        setSaving(false)
        toast.error(failure)
        return
      }
      url = uploaded
    }
    const result = document
      ? await dispatch(updateDocument({ id: document.id, data: { name: name.trim(), ...(url ? { url } : {}) } }))
      : await dispatch(createDocument({ name: name.trim(), url: url as string }))
    setSaving(false)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(document ? 'Document updated' : 'Document uploaded')
      setName('')
      setFile(null)
      onOpenChange(false)
    } else {
      toast.error((result.payload as string | undefined) || failure)
    }
  }
  const ready = name.trim() !== '' && (document !== null || file !== null)

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{document ? 'Update Document' : 'Add Document'}</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="document-name">Document Name</Label>
            <Input
              id="document-name"
              value={name}
              placeholder={document ? undefined : 'e.g. Terms and Conditions'}
              onChange={(e) => setName(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="document-file">{document ? 'Update PDF (Optional)' : 'Upload PDF'}</Label>
            <input
              ref={input}
              id="document-file"
              type="file"
              accept=".pdf"
              className="sr-only"
              onChange={(e) => {
                const picked = e.target.files?.[0] ?? null
                setFile(picked)
                if (picked) setName((typed) => nameAfterPick(typed, picked.name))
              }}
            />
            <Button type="button" variant="outline" onClick={() => input.current?.click()}>
              {document ? 'Select New File' : 'Select File'}
            </Button>
            {file && <p className="text-sm text-muted-foreground">{file.name}</p>}
          </div>
        </div>
        <DialogFooter>
          <Button disabled={saving || !ready} onClick={() => void save()}>
            {saving ? 'Saving...' : document ? 'Update' : 'Save'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function DocumentsPage() {
  const dispatch = useAppDispatch()
  const { data, loading } = useAppSelector(selectDocumentsState)
  const [search, setSearch] = React.useState('')
  const [editing, setEditing] = React.useState<PlatformDocument | null>(null)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [removing, setRemoving] = React.useState<PlatformDocument | null>(null)
  const [deleting, setDeleting] = React.useState(false)
  React.useEffect(() => {
    void dispatch(fetchDocuments())
  }, [dispatch])
  const shown = data.filter((d) => d.name.toLowerCase().includes(search.trim().toLowerCase()))

  const remove = async () => {
    if (!removing) return
    setDeleting(true)
    const result = await dispatch(deleteDocument(removing.id))
    setDeleting(false)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Document deleted')
      setRemoving(null)
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to delete document')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Documents"
        line="Manage platform-wide documents"
        action={
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            Add Document
          </Button>
        }
      />
      <SearchInput placeholder="Search documents..." onSearch={setSearch} />
      {loading ? (
        <Skeletons count={4} block="h-10 rounded" />
      ) : (
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Name</TableHead>
              <TableHead>Link</TableHead>
              <TableHead>Date Added</TableHead>
              <TableHead>Actions</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {shown.length === 0 ? (
              <TableRow>
                <TableCell colSpan={4} className="text-center text-muted-foreground">
                  No documents found.
                </TableCell>
              </TableRow>
            ) : (
              shown.map((d) => (
                <TableRow key={d.id}>
                  <TableCell>
                    <span className="flex items-center gap-2">
                      <FileTextIcon className="size-4" aria-hidden />
                      {d.name}
                    </span>
                  </TableCell>
                  <TableCell>
                    <a href={d.url} target="_blank" rel="noopener noreferrer" className="text-blue-600 underline">
                      View PDF
                    </a>
                  </TableCell>
                  <TableCell>{new Date(d.createdAt).toLocaleDateString()}</TableCell>
                  <TableCell>
                    <div className="flex gap-1">
                      <Button
                        variant="ghost"
                        size="icon"
                        aria-label={`Edit ${d.name}`}
                        onClick={() => {
                          setEditing(d)
                          setDialogOpen(true)
                        }}
                      >
                        <PencilIcon className="size-4" />
                      </Button>
                      <Button variant="ghost" size="icon" aria-label={`Delete ${d.name}`} onClick={() => setRemoving(d)}>
                        <Trash2Icon className="size-4" />
                      </Button>
                    </div>
                  </TableCell>
                </TableRow>
              ))
            )}
          </TableBody>
        </Table>
      )}
      <DocumentDialog open={dialogOpen} onOpenChange={setDialogOpen} document={editing} />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void remove()}
        loading={deleting}
        title="Delete Document"
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
      />
    </div>
  )
}
