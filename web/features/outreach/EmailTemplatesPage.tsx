// "/admin/email-templates": reusable subject and body pairs, with {{leadName}} for the lead's name.
import * as React from 'react'
import { ArrowLeftIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import {
  createEmailTemplate,
  deleteEmailTemplate,
  fetchEmailTemplates,
  selectEmailTemplates,
  selectEmailTemplatesBusy,
  selectEmailTemplatesLoading,
  updateEmailTemplate,
  type EmailTemplate,
} from '@core/email/emailTemplatesSlice'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { Textarea } from '@ui/textarea'
import { toastRefusal } from '@ui/refusal-toast'

export default function EmailTemplatesPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const templates = useAppSelector(selectEmailTemplates)
  const loading = useAppSelector(selectEmailTemplatesLoading)
  const busy = useAppSelector(selectEmailTemplatesBusy)
  const [editing, setEditing] = React.useState<EmailTemplate | null>(null)
  const [open, setOpen] = React.useState(false)
  const [fields, setFields] = React.useState({ name: '', subject: '', body: '' })
  const [removing, setRemoving] = React.useState<EmailTemplate | null>(null)

  React.useEffect(() => {
    void dispatch(fetchEmailTemplates())
  }, [dispatch])

  const edit = (t: EmailTemplate | null) => {
    setEditing(t)
    setFields(t ? { name: t.name, subject: t.subject, body: t.body } : { name: '', subject: '', body: '' })
    setOpen(true)
  }

  const save = async () => {
    const result = editing
      ? await dispatch(updateEmailTemplate({ id: editing.id, ...fields }))
      : await dispatch(createEmailTemplate(fields))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Template updated' : 'Template created')
      setOpen(false)
    } else {
      toastRefusal('Failed to save template', result.payload)
    }
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteEmailTemplate(removing.id))
    setRemoving(null)
    if (deleteEmailTemplate.fulfilled.match(result)) toast.success('Template deleted')
    else toastRefusal('Failed to delete template', result.payload)
  }

  const columns: DataTableColumn<EmailTemplate>[] = [
    { header: 'Name', render: (t) => <span className="font-medium text-foreground">{t.name}</span> },
    { header: 'Subject', render: (t) => t.subject },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (t) => (
        <div className="flex justify-end gap-1">
          <Button variant="ghost" size="icon" aria-label={`Edit ${t.name}`} onClick={() => edit(t)}>
            <PencilIcon />
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Delete ${t.name}`} onClick={() => setRemoving(t)}>
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  const set = (key: keyof typeof fields) => (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) =>
    setFields((f) => ({ ...f, [key]: e.target.value }))
  const complete = fields.name.trim() !== '' && fields.subject.trim() !== '' && fields.body.trim() !== ''

  return (
    <div className="space-y-6 p-4 md:p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-2">
          <Button variant="ghost" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
            <ArrowLeftIcon />
          </Button>
          <div>
            <h1 className="text-2xl font-semibold text-foreground">Email Templates</h1>
            <p className="text-sm text-muted-foreground">
              {'Reusable subject/body pairs — pick one when sending an email to a lead. Use {{leadName}} to personalize.'}
            </p>
          </div>
        </div>
        <Button onClick={() => edit(null)}>
          <PlusIcon /> New Template
        </Button>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={templates}
          loading={loading && templates.length === 0}
          emptyMessage="No email templates yet."
          keyExtractor={(t) => t.id}
        />
      </div>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Template' : 'New Template'}</DialogTitle>
          </DialogHeader>
          <div className="grid gap-3">
            <Field id="tpl-name" label="Name">
              <Input id="tpl-name" placeholder="e.g. Follow-up after viewing" value={fields.name} onChange={set('name')} />
            </Field>
            <Field id="tpl-subject" label="Subject">
              <Input id="tpl-subject" placeholder="e.g. Thanks for visiting, {{leadName}}!" value={fields.subject} onChange={set('subject')} />
            </Field>
            <Field id="tpl-body" label="Body">
              <Textarea
                id="tpl-body"
                rows={8}
                placeholder="Write your email... use {{leadName}} to personalize"
                value={fields.body}
                onChange={set('body')}
              />
            </Field>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setOpen(false)}>
              Cancel
            </Button>
            <Button disabled={busy || !complete} onClick={() => void save()}>
              {busy ? 'Saving...' : 'Save'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        title="Delete Template?"
        description={`Are you sure you want to delete "${removing?.name ?? ''}"? This cannot be undone.`}
        loading={busy}
      />
    </div>
  )
}
