// "Connections": requests waiting for this business, its connections as pharmacy and as factory, and the
// request dialog. Both portal paths show it; the own role comes from the user's codes, not the path.
import { useCallback, useEffect, useState } from 'react'
import { Command } from 'cmdk'
import { ChevronsUpDown, Plus, X } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { FormDialog } from '@ui/form-dialog'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Popover, PopoverContent, PopoverTrigger } from '@ui/popover'
import { cn } from '@ui/utils'
import { answerRequest, listConnections, listPending, requestConnection, searchCandidates } from './supplyApi'
import { capitalised, otherRole, ownRoles, type Candidate, type SupplyConnection, type SupplyRole } from './supplyRules'

const connectionChip: Record<string, string> = {
  PENDING: 'bg-yellow-100 text-yellow-800',
  APPROVED: 'bg-green-100 text-green-800',
  REJECTED: 'bg-red-100 text-red-800',
}

const columns: DataTableColumn<SupplyConnection>[] = [
  { header: 'Partner', render: (c) => <span className="font-medium">{c.partner?.name}</span> },
  { header: 'My Role', render: (c) => capitalised(c.myRole ?? '') },
  {
    header: 'Status',
    render: (c) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', connectionChip[c.status])}>{c.status}</span>,
  },
  { header: 'Connected', render: (c) => (c.createdAt ? new Date(c.createdAt).toLocaleDateString() : '—') },
]

function RequestDialog({ open, onOpenChange, onSent }: { open: boolean; onOpenChange: (open: boolean) => void; onSent: () => void }) {
  const user = useAppSelector(selectUser)
  const roles = ownRoles(user)
  const [role, setRole] = useState<SupplyRole>(roles[0])
  const [candidates, setCandidates] = useState<Candidate[] | null>(null)
  const [loadingCandidates, setLoadingCandidates] = useState(false)
  const [picking, setPicking] = useState(false)
  const [chosen, setChosen] = useState<Candidate | null>(null)
  const [sending, setSending] = useState(false)
  const other = otherRole(role)

  useEffect(() => {
    if (!open) return
    setChosen(null)
    setCandidates(null)
  }, [open])

  const changeRole = (next: SupplyRole) => {
    setRole(next)
    setChosen(null)
    setCandidates(null)
  }
  // Candidates load on the first opening for the role; the list filters them locally.
  const openPicker = async (o: boolean) => {
    setPicking(o)
    if (!o || candidates !== null) return
    setLoadingCandidates(true)
    const r = await searchCandidates(other)
    setCandidates(r.ok && Array.isArray(r.data) ? r.data : [])
    setLoadingCandidates(false)
  }
  const submit = async () => {
    if (!chosen) return
    setSending(true)
    const sent = await requestConnection(chosen.id, role)
    setSending(false)
    if (!sent) return
    onOpenChange(false)
    onSent()
  }

  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Request Connection"
      busy={sending}
      submitLabel="Request Connection"
      busyLabel="Sending..."
      ready={chosen !== null}
      onSubmit={submit}
    >
      <div className="grid gap-4">
        {roles.length > 1 && (
          <fieldset className="grid gap-2">
            <legend className="mb-1 text-sm font-medium">I am connecting as</legend>
            {(['pharmacy', 'factory'] as const).map((r) => (
              <label key={r} className="flex items-center gap-2 text-sm">
                <input type="radio" name="supply-role" checked={role === r} onChange={() => changeRole(r)} />
                {r === 'pharmacy' ? 'Pharmacy (ordering from factory)' : 'Factory (supplying to pharmacy)'}
              </label>
            ))}
          </fieldset>
        )}
        <div className="grid gap-2">
          <Label>Select {other}</Label>
          {chosen ? (
            <div className="flex items-center justify-between rounded-md border border-border px-3 py-2 text-sm">
              <span>
                {chosen.name}
                {chosen.country && <span className="ml-2 text-muted-foreground">{chosen.country}</span>}
              </span>
              <Button variant="ghost" size="icon" aria-label="Clear choice" onClick={() => setChosen(null)}>
                <X className="size-4" />
              </Button>
            </div>
          ) : (
            <Popover open={picking} onOpenChange={openPicker}>
              <PopoverTrigger asChild>
                <Button variant="outline" className="justify-between font-normal">
                  {loadingCandidates ? 'Loading...' : `Select a ${other}...`}
                  <ChevronsUpDown className="size-4 opacity-50" />
                </Button>
              </PopoverTrigger>
              <PopoverContent className="p-0" align="start">
                <Command className="text-sm">
                  <Command.Input placeholder={`Search ${other}s...`} className="w-full border-b border-border bg-transparent px-3 py-2 outline-none" />
                  <Command.List className="max-h-60 overflow-y-auto p-1">
                    {!loadingCandidates && <Command.Empty className="px-3 py-2 text-muted-foreground">No {other}s found.</Command.Empty>}
                    {(candidates ?? []).map((c) => (
                      <Command.Item
                        key={c.id}
                        value={`${c.name} ${c.id}`}
                        onSelect={() => {
                          setChosen(c)
                          setPicking(false)
                        }}
                        className="flex cursor-pointer justify-between rounded px-3 py-2 data-[selected=true]:bg-muted"
                      >
                        <span>{c.name}</span>
                        {c.country && <span className="text-muted-foreground">{c.country}</span>}
                      </Command.Item>
                    ))}
                  </Command.List>
                </Command>
              </PopoverContent>
            </Popover>
          )}
        </div>
      </div>
    </FormDialog>
  )
}

export default function ConnectionsPage() {
  const [connections, setConnections] = useState<SupplyConnection[]>([])
  const [pending, setPending] = useState<SupplyConnection[]>([])
  const [loading, setLoading] = useState(true)
  const [answering, setAnswering] = useState<string | null>(null)
  const [open, setOpen] = useState(false)

  const load = useCallback(async () => {
    const [all, waiting] = await Promise.all([listConnections(), listPending()])
    if (all.ok) setConnections([...(all.data?.asPharmacy ?? []), ...(all.data?.asFactory ?? [])])
    if (waiting.ok) setPending(Array.isArray(waiting.data) ? waiting.data : [])
    setLoading(false)
  }, [])
  useEffect(() => {
    void load()
  }, [load])

  const answer = async (c: SupplyConnection, how: 'approve' | 'reject') => {
    setAnswering(c.id)
    const done = await answerRequest(c.id, how)
    setAnswering(null)
    if (done) void load()
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Connections"
        line="Manage your factory–pharmacy connections"
        action={
          <Button onClick={() => setOpen(true)}>
            <Plus /> Request Connection
          </Button>
        }
      />
      {pending.length > 0 && (
        <section className="space-y-2 rounded-lg border border-yellow-300 bg-yellow-50 p-4 dark:bg-yellow-950/30" aria-label="Pending Requests">
          <h2 className="font-semibold text-foreground">Pending Requests ({pending.length})</h2>
          <ul className="space-y-2">
            {pending.map((c) => (
              <li key={c.id} className="flex flex-wrap items-center justify-between gap-2 rounded-md bg-card p-3">
                <div>
                  <p className="font-medium text-foreground">{c.partner?.name}</p>
                  <p className="text-sm text-muted-foreground">Wants to connect as {c.partner?.role}</p>
                </div>
                <div className="flex gap-2">
                  <Button size="sm" className="bg-green-600 text-white hover:bg-green-700" disabled={answering !== null} onClick={() => answer(c, 'approve')}>
                    Approve
                  </Button>
                  <Button size="sm" variant="outline" className="text-red-600" disabled={answering !== null} onClick={() => answer(c, 'reject')}>
                    Reject
                  </Button>
                </div>
              </li>
            ))}
          </ul>
        </section>
      )}
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : (
        <DataTable
          columns={columns}
          data={connections}
          keyExtractor={(c) => c.id}
          emptyMessage="No connections yet. Request a connection to get started."
        />
      )}
      <RequestDialog open={open} onOpenChange={setOpen} onSent={load} />
    </div>
  )
}
