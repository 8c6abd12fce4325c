// "/admin/hr-documents": the HR document library; managers upload and delete documents and add categories.
import * as React from 'react'
import { PlusIcon, UploadIcon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Field } from '@ui/field'
import { FilterChips } from '@ui/filter-chips'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
import { DocumentCard, CardSkeletons, inCategory } from './DocumentCards'
import { addDocumentCategory, fetchDocumentCategories, selectDocumentCategories } from './documentCategoriesSlice'
import { deleteHrDocument, fetchHrDocuments, selectHrDocuments, uploadHrDocument } from './hrDocumentsSlice'
import { canManage, categoryNames, type HrDocument } from './noticeboardRules'
import { toastRefusal } from '@ui/refusal-toast'

export default function DocumentLibraryPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const manager = canManage(user, 'manage_documents')
  const { items, loading, actionLoading } = useAppSelector(selectHrDocuments)
  const categories = useAppSelector(selectDocumentCategories)
  const names = categoryNames(categories.items)
  const [chip, setChip] = React.useState('All')
  const [uploading, setUploading] = React.useState(false)
  const [title, setTitle] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [file, setFile] = React.useState<File | null>(null)
  const [category, setCategory] = React.useState('')
  const [problem, setProblem] = React.useState('')
  const [adding, setAdding] = React.useState(false)
  const [newName, setNewName] = React.useState('')
  const removal = useRemoval<HrDocument>({
    title: 'Delete Document',
    describe: (d) => (
      <>
        Delete <strong>{d?.title}</strong>? This cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: async (d) => {
      const removed = await toasted(dispatch(deleteHrDocument(d.id)), 'Document deleted', 'Failed to delete document')
      if (removed) void dispatch(fetchHrDocuments())
      return removed
    },
  })
  const picker = React.useRef<HTMLInputElement>(null)

  React.useEffect(() => {
    void dispatch(fetchHrDocuments())
    void dispatch(fetchDocumentCategories())
  }, [dispatch])

  const chosenCategory = category || names[0] || 'Policy'

  const reset = () => {
    setTitle('')
    setDescription('')
    setFile(null)
    setCategory('')
    setProblem('')
    if (picker.current) picker.current.value = ''
  }

  const upload = async () => {
    if (!file) return setProblem('Please select a file.')
    if (!title.trim()) return setProblem('Title is required.')
    setProblem('')
    const result = await dispatch(uploadHrDocument({ title, description, category: chosenCategory, file }))
    if (uploadHrDocument.fulfilled.match(result)) {
      toast.success('Document uploaded')
      setUploading(false)
      reset()
      void dispatch(fetchHrDocuments())
    } else {
      const text = result.payload || 'Upload failed. Please try again.'
      setProblem(text)
      toast.error(text)
    }
  }

  const addCategory = async () => {
    const result = await dispatch(addDocumentCategory({ name: newName.trim() }))
    if (addDocumentCategory.fulfilled.match(result)) {
      toast.success('Category added')
      setCategory(result.payload.name)
      setNewName('')
      setAdding(false)
    } else {
      toastRefusal('Failed to add category', result.payload)
    }
  }

  const shown = inCategory(items, chip)

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Document Library"
        line={manager ? 'Upload and manage company HR documents' : 'Company HR documents and policies'}
        action={
          manager && (
            <Button onClick={() => setUploading(true)}>
              <UploadIcon className="size-4" /> Upload Document
            </Button>
          )
        }
      />
      <FilterChips label="Categories" options={['All', ...names]} value={chip} onChange={setChip} />
      {loading ? (
        <CardSkeletons count={6} />
      ) : shown.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No documents found.</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {shown.map((d) => (
            <DocumentCard key={d.id} doc={d} onDelete={manager ? () => removal.ask(d) : undefined} />
          ))}
        </div>
      )}

      <FormDialog
        open={uploading}
        onOpenChange={(o) => {
          setUploading(o)
          if (!o) reset()
        }}
        title="Upload Document"
        width="sm:max-w-lg"
        busy={actionLoading}
        submitLabel="Upload Document"
        busyLabel="Uploading…"
        ready={!!title.trim() && !!file}
        onSubmit={() => void upload()}
        cancel
      >
        <Field id="doc-title" label="Title *">
          <Input id="doc-title" placeholder="Document title" value={title} onChange={(e) => setTitle(e.target.value)} />
        </Field>
        <Field id="doc-description" label="Description">
          <Input id="doc-description" placeholder="Brief description..." value={description} onChange={(e) => setDescription(e.target.value)} />
        </Field>
        <Field id="doc-file" label="File *">
          <label
            htmlFor="doc-file"
            className="cursor-pointer rounded-lg border-2 border-dashed border-border p-4 text-center text-sm text-muted-foreground hover:bg-muted/50"
          >
            {file ? file.name : 'Click to select a file (PDF, Word, Excel, Image)'}
          </label>
          <input
            ref={picker}
            id="doc-file"
            type="file"
            className="sr-only"
            accept=".pdf,.doc,.docx,.xls,.xlsx,.png,.jpg,.jpeg"
            onChange={(e) => setFile(e.target.files?.[0] ?? null)}
          />
          {problem && (
            <p role="alert" className="text-sm text-red-600">
              {problem}
            </p>
          )}
        </Field>
        <div className="grid gap-1.5">
          <div className="flex items-center justify-between">
            <Label htmlFor="doc-category">Category</Label>
            <button type="button" className="inline-flex items-center gap-1 text-xs font-medium text-blue-600" onClick={() => setAdding(true)}>
              <PlusIcon className="size-3" /> Add new
            </button>
          </div>
          <Select value={chosenCategory} onValueChange={setCategory}>
            <SelectTrigger id="doc-category" aria-label="Category">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {[...new Set([...names, chosenCategory])].map((n) => (
                <SelectItem key={n} value={n}>
                  {n}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      </FormDialog>

      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add New Category"
        width="sm:max-w-sm"
        busy={categories.actionLoading}
        submitLabel="Add Category"
        busyLabel="Adding..."
        ready={!!newName.trim()}
        onSubmit={() => void addCategory()}
        cancel
      >
        <Field id="new-doc-category" label="Category Name *">
          <Input id="new-doc-category" placeholder="e.g. Onboarding" value={newName} onChange={(e) => setNewName(e.target.value)} />
        </Field>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
