// Repair ticket rules shared by the list, the detail dialog, the status page and the new-ticket wizard.

export type TicketPriority = 'Urgent' | 'High' | 'Normal' | 'Low'

export interface TicketPart {
  id?: string
  productId?: string
  product?: { id?: string; name?: string } | null
  quantity: number | string
  unitPrice: number | string
}

export interface TicketCharge {
  name: string
  amount: number | string
  type: 'fixed' | 'percentage' | string
}

export interface RepairTicket {
  id: string
  ticketNumber: string
  status: string
  priority?: TicketPriority | string | null
  customerName?: string | null
  customerPhone?: string | null
  customerId?: string | null
  assignedUserId?: string | null
  assignedUser?: { id: string; name: string } | null
  manufacturerId?: string | null
  manufacturerRef?: { name?: string } | null
  deviceId?: string | null
  deviceRef?: { name?: string; model?: string } | null
  deviceType?: string | null
  brand?: string | null
  model?: string | null
  serialNumber?: string | null
  physicalLocation?: string | null
  issue?: string | null
  accessories?: string | null
  notes?: string | null
  estimatedCost?: number | string | null
  advancePayment?: number | string | null
  expectedCompletion?: string | null
  products?: TicketPart[] | null
  miscCharges?: TicketCharge[] | null
  categoryId?: string | null
  taxId?: string | null
  isTaxExcluded?: boolean | null
  lockType?: 'passcode' | 'pattern' | string | null
  lockCode?: string | null
  warrantyDays?: number | string | null
  specifications?: { key: string; value: string }[] | null
  createdAt?: string | null
}

export interface TicketStatus {
  id: string
  name: string
  color?: string | null
  isDefault?: boolean
  sortOrder?: number
}

export const PRIORITIES: TicketPriority[] = ['Urgent', 'High', 'Normal', 'Low']
/** The wizard offers them the other way round. */
export const WIZARD_PRIORITIES: TicketPriority[] = ['Low', 'Normal', 'High', 'Urgent']

export const PRIORITY_COLORS: Record<string, string> = {
  Urgent: '#EF4444',
  High: '#F97316',
  Normal: '#3B82F6',
  Low: '#6B7280',
}

export const DEFAULT_STATUS_COLOR = '#6B7280'

/** The names and colours a business without statuses of its own works with. */
export const BUILT_IN_STATUSES: { name: string; color: string }[] = [
  { name: 'New', color: '#3B82F6' },
  { name: 'In Progress', color: '#F97316' },
  { name: 'Waiting for Parts', color: '#EAB308' },
  { name: 'Completed', color: '#22C55E' },
  { name: 'Delivered', color: '#6B7280' },
  { name: 'Cancelled', color: '#EF4444' },
]

/** The business's status names, or the built-in ones while it has none. */
export function statusNames(statuses: TicketStatus[]): string[] {
  return statuses.length ? statuses.map((s) => s.name) : BUILT_IN_STATUSES.map((s) => s.name)
}

/** A status's badge colour: its own, else the built-in colour of its name, else grey. */
export function statusColor(name: string, statuses: TicketStatus[]): string {
  const own = statuses.find((s) => s.name === name)?.color
  if (own) return own
  return BUILT_IN_STATUSES.find((s) => s.name === name)?.color ?? DEFAULT_STATUS_COLOR
}

/**
 * A status's or priority's colour as the colour of a text: mixed with the theme's text colour, so that a
 * light colour (a yellow, a green) reads on the page in either theme, dark on light and light on dark.
 */
export function readableColor(color: string): string {
  return `color-mix(in oklab, ${color} 55%, var(--foreground))`
}

/** The badge: the colour as a readable text, the colour with alpha "18" as background. */
export function badgeStyle(color: string): { color: string; backgroundColor: string } {
  return { color: readableColor(color), backgroundColor: `${color}18` }
}

export function toNumber(value: unknown): number {
  const n = typeof value === 'number' ? value : Number.parseFloat(String(value ?? ''))
  return Number.isFinite(n) ? n : 0
}

export const round2 = (n: number) => Math.round(n * 100) / 100

export function partsTotal(parts: TicketPart[] | null | undefined): number {
  return (parts ?? []).reduce((sum, p) => sum + toNumber(p.quantity) * toNumber(p.unitPrice), 0)
}

/** A percentage charge is a share of the parts total. */
export function chargeAmount(charge: TicketCharge, parts: number): number {
  return charge.type === 'percentage' ? (parts * toNumber(charge.amount)) / 100 : toNumber(charge.amount)
}

export function chargesTotal(charges: TicketCharge[] | null | undefined, parts: number): number {
  return (charges ?? []).reduce((sum, c) => sum + chargeAmount(c, parts), 0)
}

export function outstanding(ticket: Pick<RepairTicket, 'estimatedCost' | 'advancePayment'>): number {
  return Math.max(0, toNumber(ticket.estimatedCost) - toNumber(ticket.advancePayment))
}

export const SETTLED = 0.01

export function canComplete(ticket: Pick<RepairTicket, 'estimatedCost' | 'advancePayment'>): boolean {
  return outstanding(ticket) <= SETTLED
}

/**
 * Collecting `amount`: the advance becomes the smaller of (advance + amount, to cents) and the estimate;
 * `excess` is what was more than was due (0 when nothing was).
 */
export function collect(
  ticket: Pick<RepairTicket, 'estimatedCost' | 'advancePayment'>,
  amount: number,
): { advance: number; collected: number; excess: number } {
  const advance = toNumber(ticket.advancePayment)
  const estimate = toNumber(ticket.estimatedCost)
  const next = Math.min(round2(advance + amount), estimate)
  const collected = round2(Math.max(0, next - advance))
  return { advance: next, collected, excess: round2(Math.max(0, amount - collected)) }
}

export type WarrantyUnit = 'Days' | 'Months' | 'Years'

export function warrantyDays(value: string, unit: WarrantyUnit): number | undefined {
  const n = Number.parseInt(value, 10)
  if (!Number.isFinite(n) || n < 0) return undefined
  return unit === 'Months' ? n * 30 : unit === 'Years' ? n * 365 : n
}

/**
 * The wizard's estimate: parts + charges, with the tax on top when it is excluded; undefined when that
 * is not above 0 (the field is then left as it is).
 */
export function estimatedCost(parts: number, charges: number, taxPercentage: number | null, excluded: boolean): string | undefined {
  let sum = parts + charges
  if (excluded && taxPercentage !== null) sum *= 1 + taxPercentage / 100
  return sum > 0 ? sum.toFixed(2) : undefined
}

/** A drawn pattern with one more dot: each dot at most once. */
export function addDot(pattern: number[], dot: number): number[] {
  return pattern.includes(dot) || dot < 0 || dot > 8 ? pattern : [...pattern, dot]
}

export const patternCode = (pattern: number[]) => pattern.join('-')

/** The dot under a point of the 192 × 192 grid (dots at 48 + 64 × column, 48 + 64 × row), if any. */
export function dotAt(x: number, y: number, radius = 22): number | null {
  for (let row = 0; row < 3; row++) {
    for (let col = 0; col < 3; col++) {
      const dx = x - (48 + 64 * col)
      const dy = y - (48 + 64 * row)
      if (dx * dx + dy * dy <= radius * radius) return row * 3 + col
    }
  }
  return null
}

/** The lock as the dialog shows it before "Show". */
export function maskedLock(ticket: Pick<RepairTicket, 'lockType' | 'lockCode'>): string | null {
  if (!ticket.lockType) return null
  if (ticket.lockType === 'pattern') {
    const points = (ticket.lockCode ?? '').split('-').filter(Boolean).length
    return `Pattern Lock · ${points} points`
  }
  return 'Passcode ••••'
}

export function revealedLock(ticket: Pick<RepairTicket, 'lockType' | 'lockCode'>): string | null {
  if (!ticket.lockType) return null
  return `${ticket.lockType === 'pattern' ? 'Pattern Lock' : 'Passcode'} ${ticket.lockCode ?? ''}`.trim()
}

export const TICKET_CSV_HEADERS = [
  'Ticket #',
  'Customer',
  'Phone',
  'Device',
  'Brand',
  'Model',
  'Issue',
  'Priority',
  'Status',
  'Estimated Cost',
  'Advance Paid',
]

/** The export's rows: never the lock. */
export function ticketCsvRows(tickets: RepairTicket[]): unknown[][] {
  return tickets.map((t) => [
    t.ticketNumber,
    t.customerName ?? '',
    t.customerPhone ?? '',
    t.deviceType ?? '',
    t.brand ?? '',
    t.model ?? '',
    t.issue ?? '',
    t.priority ?? '',
    t.status,
    toNumber(t.estimatedCost),
    toNumber(t.advancePayment),
  ])
}

/** "Showing {first}–{last} of {total} tickets". */
export function showingText(page: number, pageSize: number, count: number, total: number): string {
  if (total === 0 || count === 0) return `Showing 0 of ${total} tickets`
  const first = (page - 1) * pageSize + 1
  return `Showing ${first}–${first + count - 1} of ${total} tickets`
}
