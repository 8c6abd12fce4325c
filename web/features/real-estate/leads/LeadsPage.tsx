// "/admin/real-estate/leads": the business's leads with stage and search filters and paging; adding and
// editing leads, stage changes, conversion to a customer, one-off e-mail and the spreadsheet import.
import * as React from 'react'
import { toast } from 'sonner'
import { PlusIcon, UploadIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { fetchEmailAccounts, selectEmailAccounts } from '@core/email/emailAccountsSlice'
import { fetchEmailTemplates, selectEmailTemplates } from '@core/email/emailTemplatesSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { isValidPhone } from '@ui/phone'
import { toastRefusal } from '@ui/refusal-toast'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import { ChoiceAndSearchFilters, ListingPage, referenceColumn, reportOutcome, useChoiceAndSearch, usePaging } from '../ListingPage'
import { fetchLeaseAgents, selectLeaseAgents } from '../leases/leasesSlice'
import { LeadDialog } from './LeadDialog'
import { LeadEmailDialog, type LeadEmailDraft } from './LeadEmailDialog'
import { LeadImportDialog } from './LeadImportDialog'
import { importedText, skippedRowsText, isAgencyMode, isSettled, leadBody, leadStages, selectableStages, stageBadgeClasses, type Lead, type LeadForm } from './leadRules'
import {
  convertLead,
  createLead,
  fetchLeads,
  importLeads,
  selectLeads,
  selectLeadsActionLoading,
  selectLeadsLoading,
  selectLeadsTotal,
  sendLeadEmail,
  updateLead,
  type LeadImportRow,
} from './leadsSlice'

export default function LeadsPage() {
  const dispatch = useAppDispatch()
  const agency = isAgencyMode(useAppSelector(selectUser))
  const items = useAppSelector(selectLeads)
  const total = useAppSelector(selectLeadsTotal)
  const loading = useAppSelector(selectLeadsLoading)
  const creating = useAppSelector(selectLeadsActionLoading)
  const agents = useAppSelector(selectLeaseAgents)
  const accounts = useAppSelector(selectEmailAccounts)
  const templates = useAppSelector(selectEmailTemplates)

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const filters = useChoiceAndSearch(setPage)
  const { choice: stage, search, filtered } = filters
  const [editing, setEditing] = React.useState<{ lead: Lead | null } | null>(null)
  const [saving, setSaving] = React.useState(false)
  const [mailing, setMailing] = React.useState<Lead | null>(null)
  const [sending, setSending] = React.useState(false)
  const [importOpen, setImportOpen] = React.useState(false)
  const [importing, setImporting] = React.useState(false)
  const converting = useSingleFlight()

  React.useEffect(() => {
    void dispatch(fetchLeaseAgents())
    void dispatch(fetchEmailAccounts())
    void dispatch(fetchEmailTemplates())
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchLeads({ page, limit, stage, search })).then((result) => {
      if (fetchLeads.rejected.match(result)) toast.error(result.payload ?? 'Failed to load leads')
    })
  }, [dispatch, page, limit, stage, search])
  React.useEffect(load, [load])

  const save = async (form: LeadForm) => {
    if (form.name.trim() === '') return
    if (form.phone !== '' && !isValidPhone(form.phone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    const lead = editing?.lead ?? null
    const body = leadBody(form, agency, lead !== null)
    setSaving(true)
    try {
      if (lead) {
        await reportOutcome(() => dispatch(updateLead({ id: lead.id, body })).unwrap(), 'Lead updated', 'Failed to update lead', () => {
          setEditing(null)
          load()
        })
      } else {
        await reportOutcome(
          () => dispatch(createLead(body)).unwrap(),
          (made) => `Lead ${made.referenceNumber} created`,
          'Failed to create lead',
          () => {
            setEditing(null)
            load()
          },
        )
      }
    } finally {
      setSaving(false)
    }
  }

  const changeStage = async (lead: Lead, next: string) => {
    const result = await dispatch(updateLead({ id: lead.id, body: { stage: next } }))
    if (updateLead.fulfilled.match(result)) toast.success('Stage updated')
    else toast.error('Failed to update stage')
  }

  const convert = (lead: Lead) =>
    converting.run(async () => {
      const result = await dispatch(convertLead(lead.id))
      if (convertLead.fulfilled.match(result)) {
        toast.success(`Converted to customer: ${result.payload.customer?.name ?? lead.name}`)
        return true
      }
      toast.error('Failed to convert lead')
      return false
    })

  const send = async (lead: Lead, draft: LeadEmailDraft) => {
    setSending(true)
    const result = await dispatch(sendLeadEmail({ id: lead.id, ...draft }))
    setSending(false)
    if (sendLeadEmail.fulfilled.match(result)) {
      toast.success('Email sent')
      setMailing(null)
    } else {
      toast.error(result.payload ?? 'Failed to send email')
    }
  }

  const importRows = async (rows: LeadImportRow[], lines?: number[]) => {
    setImporting(true)
    try {
      const result = await importLeads(rows)
      const skipped = skippedRowsText(result.skippedRows, lines)
      const text = importedText(result.imported, result.skipped)
      if (skipped) toast.warning(text, { description: <span className="whitespace-pre-line">{skipped}</span>, duration: 10_000 })
      else toast.success(text)
      setImportOpen(false)
      load()
      return true
    } catch (reason) {
      toastRefusal('Import failed. Please try again.', reason instanceof Error ? reason.message : undefined)
      return false
    } finally {
      setImporting(false)
    }
  }

  const columns: DataTableColumn<Lead>[] = [
    referenceColumn<Lead>(),
    {
      header: 'Name',
      className: 'min-w-36 whitespace-normal',
      render: (l) => (
        <div>
          <div className="font-medium text-foreground">{l.name}</div>
          {(l.phone || l.email) && <div className="text-xs text-muted-foreground">{l.phone || l.email}</div>}
        </div>
      ),
    },
    { header: 'Source', render: (l) => l.source },
    ...(agency ? [{ header: 'Interest', render: (l: Lead) => (l.interestType === 'rent' ? 'Rent' : 'Buy') }] : []),
    { header: 'Agent', render: (l) => l.assignedAgent?.fullName || 'Unassigned' },
    {
      header: 'Stage',
      render: (l) =>
        isSettled(l.stage) ? (
          <Badge variant="outline" className={cn(stageBadgeClasses[l.stage])}>
            {l.stage}
          </Badge>
        ) : (
          <Select value={l.stage} onValueChange={(v) => void changeStage(l, v)}>
            <SelectTrigger aria-label={`Stage of ${l.name}`} className={cn('h-8 w-44 text-xs', stageBadgeClasses[l.stage])}>
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {selectableStages(agency).map((s) => (
                <SelectItem key={s} value={s}>
                  {s}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        ),
    },
    {
      header: 'Actions',
      className: 'text-right whitespace-normal',
      render: (l) => (
        <div className="ml-auto flex min-w-44 max-w-64 flex-wrap justify-end gap-1">
          {l.email && (
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs" onClick={() => setMailing(l)}>
              Send email
            </Button>
          )}
          {l.stage !== 'Converted' && (
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs" disabled={converting.busy} onClick={() => void convert(l)}>
              Convert to customer
            </Button>
          )}
          <Button variant="ghost" size="sm" className="h-7 px-2 text-xs" onClick={() => setEditing({ lead: l })}>
            Edit
          </Button>
        </div>
      ),
    },
  ]

  return (
    <ListingPage
      title="Leads / CRM"
      subtitle={agency ? 'Capture and manage buyer/tenant leads through the pipeline' : 'Capture and manage leads through your sales pipeline'}
      actions={
        <>
          <Button variant="outline" onClick={() => setImportOpen(true)}>
            <UploadIcon /> Import
          </Button>
          <Button onClick={() => setEditing({ lead: null })}>
            <PlusIcon /> Add Lead
          </Button>
        </>
      }
      filters={
        <ChoiceAndSearchFilters filters={filters} label="Stage" allLabel="All Stages" options={leadStages(agency)} selectClassName="w-48" placeholder="Search by name/reference/phone..." />
      }
      filtered={filtered}
      onClearFilters={filters.clear}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={filtered ? 'No leads match the selected filters.' : 'No leads captured yet.'}
      keyOf={(l) => l.id}
      paging={paging}
      total={total}
    >
      <LeadDialog
        open={editing !== null}
        lead={editing?.lead ?? null}
        agency={agency}
        agents={agents}
        saving={saving || creating}
        onOpenChange={(open) => !open && setEditing(null)}
        onSave={(form) => void save(form)}
      />
      <LeadEmailDialog lead={mailing} accounts={accounts} templates={templates} sending={sending} onClose={() => setMailing(null)} onSend={(l, d) => void send(l, d)} />
      <LeadImportDialog open={importOpen} onOpenChange={setImportOpen} importing={importing} onImport={importRows} />
    </ListingPage>
  )
}
