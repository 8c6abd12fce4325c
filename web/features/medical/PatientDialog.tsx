// The patient form: details, age, blood type, conditions and the patient's PDF records and images. Picked
// files stay local links until the save uploads them; a file that fails to upload stops the save.
import * as React from 'react'
import { EyeIcon, FileTextIcon, UploadIcon, XIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Textarea } from '@ui/textarea'
import { MedicalFileViewer, type ViewerFile } from './MedicalFileViewer'
import { storeFile } from './medicalApi'
import { BLOOD_TYPES, GENDERS, fileNameOf, patientBody, patientFormError, patientFormOf, type Patient, type PatientForm } from './medicalRules'

export interface PatientDialogProps {
  open: boolean
  /** the patient being edited; null for a new one */
  editing: Patient | null
  onOpenChange: (open: boolean) => void
  /** sends the body; answers the server's refusal message, or null when saved */
  onSave: (body: Record<string, unknown>) => Promise<string | null>
}

type Kind = 'documentUrls' | 'imageUrls'

export function PatientDialog({ open, editing, onOpenChange, onSave }: PatientDialogProps) {
  const [form, setForm] = React.useState<PatientForm>(() => patientFormOf(null))
  const [saving, setSaving] = React.useState(false)
  const [viewer, setViewer] = React.useState<{ files: ViewerFile[]; start: number } | null>(null)
  // Local link -> picked file, one map per kind.
  const picked = React.useRef<Record<Kind, Map<string, File>>>({ documentUrls: new Map(), imageUrls: new Map() })

  const releaseAll = () => {
    for (const map of Object.values(picked.current)) {
      for (const link of map.keys()) URL.revokeObjectURL(link)
      map.clear()
    }
  }

  React.useEffect(() => {
    if (!open) return
    releaseAll()
    setForm(patientFormOf(editing))
  }, [open, editing])

  const set = <K extends keyof PatientForm>(key: K, value: PatientForm[K]) => setForm((f) => ({ ...f, [key]: value }))

  const pick = (kind: Kind, list: FileList | null) => {
    if (!list) return
    const links = Array.from(list).map((file) => {
      const link = URL.createObjectURL(file)
      picked.current[kind].set(link, file)
      return link
    })
    setForm((f) => ({ ...f, [kind]: [...f[kind], ...links] }))
  }

  const remove = (kind: Kind, link: string) => {
    if (picked.current[kind].delete(link)) URL.revokeObjectURL(link)
    setForm((f) => ({ ...f, [kind]: f[kind].filter((l) => l !== link) }))
  }

  const viewerFiles = (kind: Kind): ViewerFile[] =>
    form[kind].map((url) => ({ url, name: picked.current[kind].get(url)?.name, pdf: kind === 'documentUrls' }))

  // Uploads the picked files of a list in order; stops at the first that fails.
  const stored = async (kind: Kind): Promise<{ ok: true; links: string[] } | { ok: false; file: File; message: string }> => {
    const links: string[] = []
    for (const link of form[kind]) {
      const file = picked.current[kind].get(link)
      if (!file) {
        links.push(link)
        continue
      }
      const r = await storeFile(file)
      if (!r.ok) return { ok: false, file, message: r.message }
      links.push(r.data || link)
    }
    return { ok: true, links }
  }

  const phoneValid = isValidPhone(form.phone)

  const save = async () => {
    if (!form.name.trim()) return
    if (!phoneValid) {
      toast.error('Please enter a valid phone number')
      return
    }
    const problem = patientFormError(form)
    if (problem) {
      toast.error(problem)
      return
    }
    setSaving(true)
    try {
      const documents = await stored('documentUrls')
      const images = documents.ok ? await stored('imageUrls') : null
      const failed = !documents.ok ? documents : images && !images.ok ? images : null
      if (failed) {
        toast.error(`Could not upload ${failed.file.name}${failed.message ? `: ${failed.message}` : ''}. Nothing was saved.`)
        return
      }
      if (!documents.ok || !images || !images.ok) return
      const refusal = await onSave(patientBody(form, { documentUrls: documents.links, imageUrls: images.links }, editing))
      if (refusal !== null) {
        toast.error(refusal || 'Failed to save patient')
        return
      }
      releaseAll()
    } finally {
      setSaving(false)
    }
  }

  const tiles = (kind: Kind) => (
    <div className={kind === 'imageUrls' ? 'mt-2 grid grid-cols-3 gap-2' : 'mt-2 grid grid-cols-1 gap-2'}>
      {form[kind].map((link, i) => {
        const name = picked.current[kind].get(link)?.name || fileNameOf(link)
        return kind === 'imageUrls' ? (
          <div key={link} className="group relative h-20 overflow-hidden rounded border border-border">
            <img src={link} alt={name} className="size-full object-cover" />
            <div className="absolute inset-x-0 bottom-0 flex justify-between bg-black/50 p-1">
              <button type="button" aria-label={`Preview ${name}`} className="text-white" onClick={() => setViewer({ files: viewerFiles(kind), start: i })}>
                <EyeIcon className="size-4" />
              </button>
              <button type="button" aria-label={`Remove ${name}`} className="text-white" onClick={() => remove(kind, link)}>
                <XIcon className="size-4" />
              </button>
            </div>
          </div>
        ) : (
          <div key={link} className="flex flex-col gap-1 rounded border border-border p-2 text-xs">
            <div className="flex items-start justify-between gap-1">
              <span className="flex min-w-0 items-center gap-1">
                <FileTextIcon className="size-4 shrink-0 text-red-600" />
                <span className="break-all">{name}</span>
              </span>
              <button type="button" aria-label={`Remove ${name}`} onClick={() => remove(kind, link)}>
                <XIcon className="size-4" />
              </button>
            </div>
            <button type="button" className="text-left text-primary hover:underline" onClick={() => setViewer({ files: viewerFiles(kind), start: i })}>
              Preview PDF
            </button>
          </div>
        )
      })}
    </div>
  )

  const dropArea = (kind: Kind, title: string, hint: string, accept: string) => (
    <div className="rounded-md border border-dashed border-border p-3">
      <p className="text-sm font-medium">{title}</p>
      <label className="mt-2 flex cursor-pointer items-center justify-center gap-2 rounded bg-muted/50 p-3 text-sm text-muted-foreground hover:bg-muted">
        <UploadIcon className="size-4" /> {hint}
        <input
          type="file"
          className="sr-only"
          accept={accept}
          multiple
          aria-label={title}
          onChange={(e) => {
            pick(kind, e.target.files)
            e.target.value = ''
          }}
        />
      </label>
      {tiles(kind)}
    </div>
  )

  return (
    <>
      <Dialog open={open} onOpenChange={(next) => !saving && onOpenChange(next)}>
        <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Patient' : 'Add New Patient'}</DialogTitle>
            <DialogDescription className="sr-only">The patient's details and files</DialogDescription>
          </DialogHeader>
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-2">
              <Label htmlFor="patient-name">Full Name *</Label>
              <Input id="patient-name" value={form.name} onChange={(e) => set('name', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="patient-age">Age *</Label>
              <Input id="patient-age" type="number" min={0} value={form.age} onChange={(e) => set('age', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="patient-gender">Gender *</Label>
              <select id="patient-gender" className={inputClasses} value={form.gender} onChange={(e) => set('gender', e.target.value)}>
                <option value="">Select gender</option>
                {GENDERS.map((g) => (
                  <option key={g} value={g}>
                    {g}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-2">
              <Label>Phone *</Label>
              <PhoneInput value={form.phone} onChange={(v) => set('phone', v)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="patient-email">Email</Label>
              <Input id="patient-email" type="email" value={form.email} onChange={(e) => set('email', e.target.value)} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="patient-blood">Blood Type</Label>
              <select id="patient-blood" className={inputClasses} value={form.bloodType} onChange={(e) => set('bloodType', e.target.value)}>
                <option value="">Select blood type</option>
                {BLOOD_TYPES.map((b) => (
                  <option key={b} value={b}>
                    {b}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-2 sm:col-span-2">
              <Label htmlFor="patient-conditions">Medical Conditions</Label>
              <Textarea
                id="patient-conditions"
                placeholder="List any existing conditions"
                value={form.conditions}
                onChange={(e) => set('conditions', e.target.value)}
              />
            </div>
          </div>
          <div className="grid gap-3">
            <p className="text-sm font-semibold">Documents &amp; Files</p>
            <div className="grid gap-3 sm:grid-cols-2">
              {dropArea('documentUrls', 'Patient Records (PDF)', 'Click to upload PDFs', '.pdf')}
              {dropArea('imageUrls', 'X-Rays / Medical Images', 'Click to upload images', 'image/*')}
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button disabled={saving || !phoneValid} onClick={() => void save()}>
              {saving ? 'Saving...' : editing ? 'Update Patient' : 'Add Patient'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <MedicalFileViewer files={viewer?.files ?? []} start={viewer ? viewer.start : null} onClose={() => setViewer(null)} />
    </>
  )
}
