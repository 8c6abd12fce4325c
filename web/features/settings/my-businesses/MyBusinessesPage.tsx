// "/admin/my-businesses": the main business and its branches as cards; add, edit, delete and switch.
import * as React from 'react'
import { Building2Icon, DownloadIcon, GitBranchIcon, PencilIcon, PlusIcon, StarIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { clearBranch, selectActiveBranch, setActiveBranch } from '@core/branchSlice'
import { useLayoutContext } from '@core/shell/LayoutProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { exportCsv } from '@ui/export/exportCsv'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { SearchInput } from '@ui/search-input'
import { cn } from '@ui/utils'
import {
  businessEntries,
  entriesOnPage,
  exportHeaders,
  exportRows,
  isActiveEntry,
  pageCount,
  searchEntries,
  statusBadgeClasses,
} from './myBusinessesRules'
import {
  addBranch,
  deleteBranch,
  fetchMyBusinesses,
  selectMyBusinesses,
  updateBranch,
  updateMain,
  type BusinessBranch,
} from './myBusinessesSlice'

type DialogState = { kind: 'add' } | { kind: 'edit'; entry: BusinessBranch } | null

interface BusinessDialogProps {
  state: DialogState
  mainCountry: string
  busy: boolean
  onClose: () => void
  onSave: (fields: { name: string; phone: string; country: string }) => Promise<string | null>
}

function BusinessDialog({ state, mainCountry, busy, onClose, onSave }: BusinessDialogProps) {
  const [name, setName] = React.useState('')
  const [phone, setPhone] = React.useState('')
  const [country, setCountry] = React.useState('')
  const [error, setError] = React.useState<string | null>(null)
  React.useEffect(() => {
    if (!state) return
    const entry = state.kind === 'edit' ? state.entry : null
    setName(entry?.name ?? '')
    setPhone(entry?.phone ?? '')
    setCountry(entry ? (entry.country ?? '') : mainCountry)
    setError(null)
  }, [state, mainCountry])

  const adding = state?.kind === 'add'
  const title = adding ? 'Add Branch Location' : state?.kind === 'edit' && state.entry.isMain ? 'Edit Primary Business' : 'Edit Branch'
  const phoneOk = isValidPhone(phone)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (busy || !name.trim()) return
    if (!phoneOk) {
      toast.error('Please enter a valid phone number')
      return
    }
    const failure = await onSave({ name: name.trim(), phone, country: country.trim() })
    setError(failure)
  }

  return (
    <Dialog open={!!state} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">Name, phone and location</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="business-name">{adding ? 'Branch Name *' : 'Name *'}</Label>
            <Input id="business-name" placeholder={adding ? 'e.g. Downtown Branch' : undefined} value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label>Phone</Label>
            <PhoneInput value={phone} onChange={setPhone} placeholder="300 1234567" error={!phoneOk} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="business-location">Location / City</Label>
            <Input id="business-location" placeholder="City or address" value={country} onChange={(e) => setCountry(e.target.value)} />
          </div>
          {error ? (
            <div role="alert" className="rounded-md border border-red-300 bg-red-50 px-3 py-2 text-sm text-red-700 dark:border-red-800 dark:bg-red-950/40 dark:text-red-300">
              {error}
            </div>
          ) : null}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={onClose}>
              Cancel
            </Button>
            <Button type="submit" disabled={busy || !name.trim() || !phoneOk}>
              {adding ? (busy ? 'Adding...' : 'Add Branch') : busy ? 'Saving...' : 'Save Changes'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export default function MyBusinessesPage() {
  const dispatch = useAppDispatch()
  const { main, branches, loading, actionLoading } = useAppSelector(selectMyBusinesses)
  const activeBranch = useAppSelector(selectActiveBranch)
  const { refreshBranches } = useLayoutContext()
  const [search, setSearch] = React.useState('')
  const [page, setPage] = React.useState(1)
  const [dialog, setDialog] = React.useState<DialogState>(null)
  const [removing, setRemoving] = React.useState<BusinessBranch | null>(null)

  React.useEffect(() => {
    void dispatch(fetchMyBusinesses())
  }, [dispatch])

  const entries = React.useMemo(() => businessEntries(main, branches), [main, branches])
  const found = React.useMemo(() => searchEntries(entries, search), [entries, search])
  const pages = pageCount(found.length)
  const shown = entriesOnPage(found, Math.min(page, pages))

  const afterChange = async (text: string) => {
    toast.success(text)
    await dispatch(fetchMyBusinesses())
    await refreshBranches()
  }

  const save = async (fields: { name: string; phone: string; country: string }): Promise<string | null> => {
    if (!dialog) return null
    let result
    let done: string
    let failure: string
    if (dialog.kind === 'add') {
      const body: { name: string; phone?: string; country?: string } = { name: fields.name }
      if (fields.phone) body.phone = fields.phone
      if (fields.country) body.country = fields.country
      result = await dispatch(addBranch(body))
      done = 'Branch added'
      failure = 'Failed to add branch'
    } else if (dialog.entry.isMain) {
      result = await dispatch(updateMain({ id: dialog.entry.id, ...fields }))
      done = 'Business updated'
      failure = 'Failed to save changes'
    } else {
      result = await dispatch(updateBranch({ id: dialog.entry.id, ...fields }))
      done = 'Branch updated'
      failure = 'Failed to save changes'
    }
    if (result.meta.requestStatus !== 'fulfilled') {
      const text = (result.payload as string | undefined) || failure
      toast.error(text)
      return text
    }
    setDialog(null)
    await afterChange(done)
    return null
  }

  const confirmDelete = async () => {
    if (!removing) return
    // Requests must stop naming a branch that is about to go.
    const wasActive = isActiveEntry(removing, activeBranch)
    if (wasActive) dispatch(clearBranch())
    const result = await dispatch(deleteBranch(removing.id))
    if (result.meta.requestStatus !== 'fulfilled') {
      if (wasActive) dispatch(setActiveBranch({ id: removing.id, name: removing.name, isMain: false, isSuperAdmin: false }))
      toast.error((result.payload as string | undefined) || 'Failed to delete branch')
      return
    }
    setRemoving(null)
    await afterChange('Branch deleted')
  }

  const switchTo = (entry: BusinessBranch) => {
    if (entry.isMain) dispatch(clearBranch())
    else dispatch(setActiveBranch({ id: entry.id, name: entry.name, isMain: false, isSuperAdmin: false }))
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">My Businesses</h1>
          <p className="text-sm text-muted-foreground">Manage your business and branch locations</p>
        </div>
        <Button onClick={() => setDialog({ kind: 'add' })}>
          <PlusIcon />
          Add Branch
        </Button>
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="w-full max-w-sm"
          placeholder="Search by name or location..."
          onSearch={(text) => {
            if (text === search) return
            setSearch(text)
            setPage(1)
          }}
        />
        <Button variant="outline" onClick={() => exportCsv('businesses', exportHeaders, exportRows(entries))}>
          <DownloadIcon />
          Export
        </Button>
      </div>
      {loading ? (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="h-40 animate-pulse rounded-lg border border-border bg-muted" data-testid="business-placeholder" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">No businesses found.</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((entry) => {
            const active = isActiveEntry(entry, activeBranch)
            return (
              <article
                key={entry.id}
                aria-label={entry.name}
                className={cn('rounded-lg border border-border bg-card p-4', entry.isMain && 'ring-2 ring-blue-500')}
              >
                <div className="flex items-start justify-between gap-3">
                  <div className="flex items-start gap-3">
                    <Building2Icon className={cn('mt-0.5 size-6', entry.isMain ? 'text-blue-600' : 'text-muted-foreground')} aria-hidden />
                    <div>
                      <div className="flex items-center gap-2">
                        <h2 className="font-semibold text-foreground">{entry.name}</h2>
                        {entry.isMain ? (
                          <span className="inline-flex items-center gap-1 rounded bg-blue-100 px-1.5 py-0.5 text-xs text-blue-700 dark:bg-blue-950/50 dark:text-blue-300">
                            <StarIcon className="size-3" aria-hidden />
                            Primary
                          </span>
                        ) : null}
                      </div>
                      <p className="text-sm text-muted-foreground">{entry.businessType || '—'}</p>
                    </div>
                  </div>
                  <span className={cn('rounded-full px-2.5 py-0.5 text-xs font-medium', statusBadgeClasses(entry.status))}>{entry.status}</span>
                </div>
                <div className="mt-3 space-y-1 text-sm text-muted-foreground">
                  {entry.country ? <p>{entry.country}</p> : null}
                  {entry.phone ? <p>{entry.phone}</p> : null}
                </div>
                <div className="mt-4 flex flex-wrap gap-2">
                  {active ? (
                    <Button size="sm" className="bg-blue-600 text-white hover:bg-blue-700">
                      <GitBranchIcon />
                      Active
                    </Button>
                  ) : (
                    <Button size="sm" variant="outline" onClick={() => switchTo(entry)}>
                      <GitBranchIcon />
                      Switch
                    </Button>
                  )}
                  <Button size="sm" variant="outline" onClick={() => setDialog({ kind: 'edit', entry })}>
                    <PencilIcon />
                    Edit
                  </Button>
                  {!entry.isMain ? (
                    <Button size="sm" variant="outline" className="text-red-600" aria-label={`Delete ${entry.name}`} onClick={() => setRemoving(entry)}>
                      <Trash2Icon />
                    </Button>
                  ) : null}
                </div>
              </article>
            )
          })}
        </div>
      )}
      {pages > 1 ? (
        <nav className="flex flex-wrap items-center gap-2" aria-label="Pages">
          <Button size="sm" variant="outline" disabled={page <= 1} onClick={() => setPage(page - 1)}>
            Previous
          </Button>
          {Array.from({ length: pages }, (_, i) => i + 1).map((n) => (
            <Button
              key={n}
              size="sm"
              variant={n === page ? 'default' : 'outline'}
              className={n === page ? 'bg-blue-600 text-white hover:bg-blue-700' : undefined}
              aria-current={n === page ? 'page' : undefined}
              onClick={() => setPage(n)}
            >
              {n}
            </Button>
          ))}
          <Button size="sm" variant="outline" disabled={page >= pages} onClick={() => setPage(page + 1)}>
            Next
          </Button>
        </nav>
      ) : null}
      <BusinessDialog
        state={dialog}
        mainCountry={main?.country ?? ''}
        busy={actionLoading}
        onClose={() => setDialog(null)}
        onSave={save}
      />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Branch"
        description={
          <>
            Are you sure you want to delete <strong>{removing?.name}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
