// The projects list and the client invoices' summary, read as the finance pages show them.
import { apiFetch } from '@core/api'
import type { OverviewProject } from './finance-reports/financeReportRules'

export interface InvoiceSummary {
  byCurrency: Record<string, { earning: number; paid: number; pending: number }>
}

async function readData(path: string): Promise<unknown> {
  const res = await apiFetch(path)
  const body = (await res.json().catch(() => null)) as { data?: unknown } | null
  if (!res.ok) throw new Error('Failed to load')
  return body?.data
}

/** GET /admin/projects over the range (both ends optional). */
export async function readProjects(range: { startDate?: string; endDate?: string }): Promise<OverviewProject[]> {
  const params = new URLSearchParams()
  if (range.startDate) params.append('startDate', range.startDate)
  if (range.endDate) params.append('endDate', range.endDate)
  const query = params.toString()
  const data = await readData('/admin/projects' + (query ? `?${query}` : ''))
  return Array.isArray(data) ? (data as OverviewProject[]) : []
}

export async function readInvoiceSummary(): Promise<InvoiceSummary> {
  const data = (await readData('/admin/project-clients/invoice-summary')) as InvoiceSummary | null
  return { byCurrency: data?.byCurrency ?? {} }
}
