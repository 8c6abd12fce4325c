// The real-estate dashboard's answer and the tiles and money panels drawn from it.
import { apiFetch } from '@core/api'

export interface RealEstateDashboard {
  properties?: { total?: number; totalUnits?: number; unitsByStatus?: Record<string, number> }
  leads?: { active?: number }
  deals?: { open?: { count?: number; valueUSD?: number }; wonThisMonth?: { count?: number; valueUSD?: number } }
  leases?: { active?: { count?: number; monthlyValueUSD?: number } }
  rent?: { dueSoonCount?: number; overdue?: { count?: number; amountUSD?: number } }
  maintenance?: { open?: number; urgent?: number }
  viewings?: { upcoming?: number }
}

export interface DashboardTile {
  label: string
  value: number
  to: string
}

export interface MoneyPanel {
  label: string
  usd: number
}

export interface DashboardGroup {
  title: string
  tiles: DashboardTile[]
  money: MoneyPanel[]
}

const PROPERTIES = '/admin/real-estate/properties'
const n = (v: number | undefined) => (typeof v === 'number' && Number.isFinite(v) ? v : 0)

export function dashboardGroups(d: RealEstateDashboard): DashboardGroup[] {
  const units = d.properties?.unitsByStatus ?? {}
  return [
    {
      title: 'Properties & Units',
      tiles: [
        { label: 'Total Properties', value: n(d.properties?.total), to: PROPERTIES },
        { label: 'Total Units', value: n(d.properties?.totalUnits), to: PROPERTIES },
        { label: 'Available Units', value: n(units.Available), to: PROPERTIES },
        { label: 'Leased Units', value: n(units.Leased), to: PROPERTIES },
      ],
      money: [],
    },
    {
      title: 'Leads & Deals',
      tiles: [
        { label: 'Active Leads', value: n(d.leads?.active), to: '/admin/real-estate/leads' },
        { label: 'Open Deals', value: n(d.deals?.open?.count), to: '/admin/real-estate/deals' },
        { label: 'Won This Month', value: n(d.deals?.wonThisMonth?.count), to: '/admin/real-estate/deals' },
      ],
      money: [
        { label: 'Open Deal Value', usd: n(d.deals?.open?.valueUSD) },
        { label: 'Won Value This Month', usd: n(d.deals?.wonThisMonth?.valueUSD) },
      ],
    },
    {
      title: 'Leases & Rent Collection',
      tiles: [
        { label: 'Active Leases', value: n(d.leases?.active?.count), to: '/admin/real-estate/leases' },
        { label: 'Rent Due Soon (7d)', value: n(d.rent?.dueSoonCount), to: '/admin/real-estate/rent-invoices' },
        { label: 'Overdue Invoices', value: n(d.rent?.overdue?.count), to: '/admin/real-estate/rent-invoices' },
      ],
      money: [
        { label: 'Active Lease Rent Value', usd: n(d.leases?.active?.monthlyValueUSD) },
        { label: 'Overdue Amount', usd: n(d.rent?.overdue?.amountUSD) },
      ],
    },
    {
      title: 'Maintenance & Viewings',
      tiles: [
        { label: 'Open Requests', value: n(d.maintenance?.open), to: '/admin/real-estate/maintenance' },
        { label: 'Urgent Requests', value: n(d.maintenance?.urgent), to: '/admin/real-estate/maintenance' },
        { label: 'Upcoming Viewings (7d)', value: n(d.viewings?.upcoming), to: '/admin/real-estate/viewings' },
      ],
      money: [],
    },
  ]
}

/** The dashboard's answer; null when the request fails. */
export async function fetchRealEstateDashboard(): Promise<RealEstateDashboard | null> {
  try {
    const res = await apiFetch('/admin/real-estate/dashboard')
    if (!res.ok) return null
    const body = (await res.json()) as { data?: RealEstateDashboard }
    return body?.data ?? null
  } catch {
    return null
  }
}
