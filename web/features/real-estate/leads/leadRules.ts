// The rules of the leads pages: agency mode, the pipeline's stages and their colours, the sources, the
// saved body of the lead form, and the texts the pages count with.
export interface LeadAgent {
  id: string
  fullName: string
}

export interface Lead {
  id: string
  referenceNumber: string
  name: string
  phone?: string | null
  email?: string | null
  source: string
  interestType?: 'buy' | 'rent' | null
  budgetMin?: number | null
  budgetMax?: number | null
  assignedAgentId?: string | null
  assignedAgent?: LeadAgent | null
  notes?: string | null
  stage: string
  customerId?: string | null
  lastContactedAt?: string | null
}

export interface LeadsDashboard {
  totalLeads: number
  emailsSentWeek: number
  replyRate: number
  followUpsDue: number
  urgent: { id: string; name: string; email?: string | null; phone?: string | null; lastContactedAt?: string | null }[]
}

export const LEAD_SOURCES = ['Walk-in', 'Website', 'Referral', 'Phone', 'Social Media', 'Portal', 'Other'] as const

const AGENCY_STAGES = ['New', 'Contacted', 'Qualified', 'Viewing Scheduled', 'Negotiating', 'Converted', 'Lost']

/** A business holding the property module is an agency: its leads have interest, budget and viewings. */
export function isAgencyMode(
  user: { permissionCodes?: readonly string[] | null; businessPermissionCodes?: readonly string[] | null } | null | undefined,
): boolean {
  const codes = user?.businessPermissionCodes ?? user?.permissionCodes ?? []
  return codes.includes('manage_re_properties')
}

/** The pipeline in order; outside agencies without "Viewing Scheduled". */
export function leadStages(agency: boolean): string[] {
  return agency ? AGENCY_STAGES : AGENCY_STAGES.filter((s) => s !== 'Viewing Scheduled')
}

/** The stages the stage select offers: a lead becomes Converted only through conversion. */
export function selectableStages(agency: boolean): string[] {
  return leadStages(agency).filter((s) => s !== 'Converted')
}

/** Converted and lost leads show a fixed badge instead of the select. */
export const isSettled = (stage: string) => stage === 'Converted' || stage === 'Lost'

export const stageBadgeClasses: Record<string, string> = {
  New: 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300',
  Contacted: 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300',
  Qualified: 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300',
  'Viewing Scheduled': 'border-purple-200 bg-purple-50 text-purple-700 dark:border-purple-900 dark:bg-purple-950/40 dark:text-purple-300',
  Negotiating: 'border-purple-200 bg-purple-50 text-purple-700 dark:border-purple-900 dark:bg-purple-950/40 dark:text-purple-300',
  Converted: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300',
  Lost: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
}

export interface LeadForm {
  name: string
  phone: string
  email: string
  source: string
  interestType: 'buy' | 'rent'
  budgetMin: string
  budgetMax: string
  assignedAgentId: string
  notes: string
}

export const emptyLeadForm: LeadForm = {
  name: '',
  phone: '',
  email: '',
  source: 'Walk-in',
  interestType: 'buy',
  budgetMin: '',
  budgetMax: '',
  assignedAgentId: '',
  notes: '',
}

export function leadFormOf(lead: Lead): LeadForm {
  return {
    name: lead.name,
    phone: lead.phone ?? '',
    email: lead.email ?? '',
    source: lead.source || 'Walk-in',
    interestType: lead.interestType === 'rent' ? 'rent' : 'buy',
    budgetMin: lead.budgetMin == null ? '' : String(lead.budgetMin),
    budgetMax: lead.budgetMax == null ? '' : String(lead.budgetMax),
    assignedAgentId: lead.assignedAgentId ?? lead.assignedAgent?.id ?? '',
    notes: lead.notes ?? '',
  }
}

/**
 * The saved body: empty optional fields are left out; interest and budgets only in agency mode. On an
 * edit (`clearing`) an emptied optional field goes as null, so that the server clears it.
 */
export function leadBody(form: LeadForm, agency: boolean, clearing = false): Record<string, unknown> {
  const body: Record<string, unknown> = { name: form.name.trim() }
  const optional = (key: string, value: string | number | undefined) => {
    if (value !== undefined && value !== '') body[key] = value
    else if (clearing) body[key] = null
  }
  optional('phone', form.phone.trim())
  optional('email', form.email.trim())
  body.source = form.source
  if (agency) {
    body.interestType = form.interestType
    optional('budgetMin', form.budgetMin.trim() === '' ? undefined : Number(form.budgetMin))
    optional('budgetMax', form.budgetMax.trim() === '' ? undefined : Number(form.budgetMax))
  }
  optional('assignedAgentId', form.assignedAgentId)
  optional('notes', form.notes.trim())
  return body
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`

/** "2 leads imported · 1 skipped". */
export function importedText(imported: number, skipped: number): string {
  return plural(imported, 'lead imported', 'leads imported') + (skipped > 0 ? ` · ${skipped} skipped` : '')
}

/** How many skipped rows the import's toast names. */
export const SKIPPED_ROWS_SHOWN = 5

/**
 * The skipped rows as "Row 4: a lead with this e-mail already exists", one a line, each by its sheet row
 * (`lines`, the posted rows' sheet rows) or else its place among the posted rows; the first few, then how
 * many more.
 */
export function skippedRowsText(skipped: ReadonlyArray<{ row: number; reason: string }>, lines?: readonly number[]): string {
  const named = skipped.slice(0, SKIPPED_ROWS_SHOWN).map(({ row, reason }) => `Row ${lines?.[row - 1] ?? row}: ${reason}`)
  const more = skipped.length - named.length
  return [...named, ...(more > 0 ? [`and ${more} more`] : [])].join('\n')
}

/** "Last contacted Mar 4" (en-US short month and day, local time), or "Never contacted". */
export function lastContactedText(at: string | null | undefined): string {
  if (!at) return 'Never contacted'
  const date = new Date(at)
  if (Number.isNaN(date.getTime())) return 'Never contacted'
  return `Last contacted ${date.toLocaleDateString('en-US', { month: 'short', day: 'numeric' })}`
}

/** The active accounts, the default one first choice, else the first. */
export function defaultAccountId(accounts: { id: string; isActive: boolean; isDefault: boolean }[]): string {
  const active = accounts.filter((a) => a.isActive)
  return (active.find((a) => a.isDefault) ?? active[0])?.id ?? ''
}
