// The customer record and the customer quick search with inline creation, shared by every page that
// picks a customer (sale screen, tickets, gaming, projects, real estate) and by the customers page.
import * as React from 'react'
import { Loader2Icon, PlusIcon, SearchIcon, XIcon } from 'lucide-react'
import { apiFetch } from '@core/api'
import { Button } from './button'
import { Input } from './input'
import { cn } from './utils'

export type CustomerId = string | number

export interface Customer {
  id: CustomerId
  /** External customer number from imports; shown instead of the id when present. */
  customerId?: string | null
  name: string
  phone?: string | null
  email?: string | null
  address?: string | null
  notes?: string | null
  joinedDate?: string | null
  lastVisit?: string | null
  totalOrders?: number | null
  totalTickets?: number | null
  /** In the business currency; may arrive as text. */
  totalSpent?: number | string | null
  /** Above 0 marks a customer served in US dollars. */
  totalSpentUSD?: number | string | null
}

/** Milliseconds of quiet in the typing before the quick search runs. */
export const QUICK_SEARCH_DELAY = 300

export function quickSearchPath(text: string): string {
  return `/admin/customers?search=${encodeURIComponent(text)}&limit=8`
}

/** The list of a search answer: `items` inside `data` when present, else `data`, else empty. */
export function customersOf(body: unknown): Customer[] {
  const data = (body as { data?: unknown } | null)?.data
  if (Array.isArray(data)) return data as Customer[]
  const items = (data as { items?: unknown } | null | undefined)?.items
  return Array.isArray(items) ? (items as Customer[]) : []
}

/** Up to 8 customers matching the text; empty on any failure. */
export async function searchCustomers(text: string): Promise<Customer[]> {
  try {
    const res = await apiFetch(quickSearchPath(text))
    if (!res.ok) return []
    return customersOf(await res.json())
  } catch {
    return []
  }
}

export interface InlineCustomer {
  name: string
  phone?: string
}

/** Creates a customer from a picker: posts {name} or {name, phone}; resolves the new record, else rejects. */
export async function createCustomerInline({ name, phone }: InlineCustomer): Promise<Customer> {
  const failure = 'Failed to create customer'
  const body: InlineCustomer = phone ? { name: name.trim(), phone: phone.trim() } : { name: name.trim() }
  let res: Response
  try {
    res = await apiFetch('/admin/customers', { method: 'POST', body: JSON.stringify(body) })
  } catch {
    throw new Error(failure)
  }
  const answer = (await res.json().catch(() => null)) as { data?: Customer; error?: string; message?: string } | null
  if (!res.ok || !answer?.data) throw new Error(answer?.error || answer?.message || failure)
  return answer.data
}

/**
 * The quick search behind a text: runs 300 ms after the last change, only for non-blank text; an answer
 * that arrives after a newer text was typed is dropped.
 */
export function useCustomerQuickSearch(text: string, delay = QUICK_SEARCH_DELAY) {
  const [results, setResults] = React.useState<Customer[]>([])
  const [searching, setSearching] = React.useState(false)
  const latest = React.useRef(0)

  React.useEffect(() => {
    const query = text.trim()
    const id = ++latest.current
    if (!query) {
      setResults([])
      setSearching(false)
      return
    }
    const timer = setTimeout(async () => {
      setSearching(true)
      const found = await searchCustomers(query)
      if (id !== latest.current) return
      setResults(found)
      setSearching(false)
    }, delay)
    return () => clearTimeout(timer)
  }, [text, delay])

  return { results, searching }
}

export interface CustomerQuickSearchProps {
  value: Customer | null
  onChange: (customer: Customer | null) => void
  placeholder?: string
  /** Offers "Add "{text}" as new customer" under the results. */
  allowCreate?: boolean
  /** Called when the inline creation fails; by default nothing is shown. */
  onCreateError?: (message: string) => void
  className?: string
}

/** A picked customer (name, phone, clear button), or a search field with its results. */
export function CustomerQuickSearch({
  value,
  onChange,
  placeholder = 'Search by name or phone...',
  allowCreate = false,
  onCreateError,
  className,
}: CustomerQuickSearchProps) {
  const [text, setText] = React.useState('')
  const [adding, setAdding] = React.useState(false)
  const { results, searching } = useCustomerQuickSearch(text)
  const query = text.trim()

  if (value) {
    return (
      <div
        data-slot="customer-quick-search"
        className={cn('flex items-center justify-between gap-2 rounded-md border border-border px-3 py-2', className)}
      >
        <div className="min-w-0">
          <p className="truncate text-sm font-medium text-foreground">{value.name}</p>
          {value.phone && <p className="truncate text-xs text-muted-foreground">{value.phone}</p>}
        </div>
        <Button variant="ghost" size="icon" aria-label="Clear customer" onClick={() => onChange(null)}>
          <XIcon />
        </Button>
      </div>
    )
  }

  const pick = (customer: Customer) => {
    setText('')
    onChange(customer)
  }

  const addNew = async () => {
    setAdding(true)
    try {
      pick(await createCustomerInline({ name: query }))
    } catch (error) {
      onCreateError?.(error instanceof Error ? error.message : 'Failed to create customer')
    } finally {
      setAdding(false)
    }
  }

  return (
    <div data-slot="customer-quick-search" className={cn('relative', className)}>
      <SearchIcon
        className="pointer-events-none absolute left-3 top-[1.125rem] size-4 -translate-y-1/2 text-muted-foreground"
        aria-hidden="true"
      />
      <Input
        type="text"
        autoComplete="off"
        value={text}
        placeholder={placeholder}
        aria-label={placeholder}
        className="pl-9"
        onChange={(event) => setText(event.target.value)}
      />
      {query && (
        <div className="mt-1 rounded-md border border-border bg-popover text-popover-foreground shadow-sm">
          {searching && results.length === 0 ? (
            <p className="flex items-center gap-2 px-3 py-2 text-sm text-muted-foreground">
              <Loader2Icon className="size-4 animate-spin" aria-hidden="true" /> Searching…
            </p>
          ) : (
            <ul role="listbox" aria-label="Customers found">
              {results.map((customer) => (
                <li key={customer.id} role="option" aria-selected={false}>
                  <button
                    type="button"
                    className="flex w-full flex-col items-start px-3 py-2 text-left text-sm hover:bg-accent"
                    onClick={() => pick(customer)}
                  >
                    <span className="font-medium">{customer.name}</span>
                    {customer.phone && <span className="text-xs text-muted-foreground">{customer.phone}</span>}
                  </button>
                </li>
              ))}
            </ul>
          )}
          {allowCreate && (
            <button
              type="button"
              disabled={adding}
              className="flex w-full items-center gap-2 border-t border-border px-3 py-2 text-left text-sm text-primary hover:bg-accent disabled:opacity-50"
              onClick={addNew}
            >
              <PlusIcon className="size-4" aria-hidden="true" />
              {adding ? 'Adding...' : `Add "${query}" as new customer`}
            </button>
          )}
        </div>
      )}
    </div>
  )
}
