// "/admin/reports": the reporting desk. Tabs by permission, a period for every report but the
// inventory, client-side filters over the loaded reports, the drill-down sheet and the CSV export.
import { useEffect, useState } from 'react'
import { Download } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { exportCsv } from '@ui/export/exportCsv'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import {
  fetchFinance,
  fetchInventory,
  fetchProductReport,
  fetchProjectSales,
  fetchSales,
  selectReports,
  type InventoryProduct,
} from './adminReportsSlice'
import { InventoryTab, ProductSalesSheet } from './InventoryTab'
import { InvoicesTab } from './InvoicesTab'
import { ProfitLossTab } from './ProfitLossTab'
import { ProjectSalesTab } from './ProjectSalesTab'
import {
  firstTab,
  inventoryCsv,
  invoicesCsv,
  mayOpenReports,
  periodParam,
  reportAccess,
  reportPeriods,
  tabLabels,
  taxesCsv,
  visibleTabs,
  type ReportPeriodKey,
  type ReportTab,
} from './reportRules'
import { ReportSkeleton, selectClasses } from './reportParts'
import { TaxesTab } from './TaxesTab'

export default function ReportsPage() {
  const user = useAppSelector(selectUser)
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const { salesData, inventoryData, financeData, projectSalesData, loading } = useAppSelector(selectReports)
  const access = reportAccess(user?.permissionCodes)
  const tabs = visibleTabs(access)
  const [tab, setTab] = useState<ReportTab>(() => firstTab(access))
  const [periodKey, setPeriodKey] = useState<ReportPeriodKey>('month')
  const [display, setDisplay] = useState(currency)
  const [typeFilter, setTypeFilter] = useState('all')
  const [customerFilter, setCustomerFilter] = useState('all')
  const [taxCustomer, setTaxCustomer] = useState('all')
  const [drillProduct, setDrillProduct] = useState<InventoryProduct | null>(null)
  const allowed = mayOpenReports(access)
  const period = periodParam(periodKey)

  useEffect(() => setDisplay(currency), [currency])

  useEffect(() => {
    if (!allowed) return
    if ((tab === 'sales' || tab === 'taxes') && access.hasSales) void dispatch(fetchSales(period))
    else if (tab === 'inventory') void dispatch(fetchInventory())
    else if (tab === 'finance') void dispatch(fetchFinance(period))
    else if (tab === 'projects') void dispatch(fetchProjectSales(period))
  }, [dispatch, tab, period, allowed, access.hasSales])

  if (!allowed) {
    return (
      <div className="flex flex-col items-center justify-center gap-2 p-12 text-center">
        <h1 className="text-xl font-semibold text-foreground">Access Denied</h1>
        <p className="text-sm text-muted-foreground">You don't have permission to view this page.</p>
      </div>
    )
  }

  const resetFilters = () => {
    setTypeFilter('all')
    setCustomerFilter('all')
    setTaxCustomer('all')
  }
  const changeTab = (next: string) => {
    setTab(next as ReportTab)
    resetFilters()
  }
  const changePeriod = (next: string) => {
    setPeriodKey(next as ReportPeriodKey)
    resetFilters()
  }
  const viewSales = (product: InventoryProduct) => {
    setDrillProduct(product)
    void dispatch(fetchProductReport({ productId: product.id, period }))
  }
  const exportTab = () => {
    const table =
      tab === 'sales' && salesData
        ? invoicesCsv(salesData.invoices ?? [])
        : tab === 'taxes' && salesData
          ? taxesCsv(salesData.invoices ?? [])
          : tab === 'inventory' && inventoryData
            ? inventoryCsv(inventoryData.products ?? [])
            : null
    if (table) exportCsv(table.fileName, table.headers, table.rows)
  }

  const current =
    tab === 'sales' || tab === 'taxes' ? salesData : tab === 'inventory' ? inventoryData : tab === 'finance' ? financeData : projectSalesData

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Analytics Dashboard</h1>
          <p className="text-sm text-muted-foreground">Deep insights, trends, and comprehensive business reports.</p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {tab !== 'inventory' && (
            <select aria-label="Period" className={selectClasses} value={periodKey} onChange={(e) => changePeriod(e.target.value)}>
              {reportPeriods.map((p) => (
                <option key={p.key} value={p.key}>
                  {p.label}
                </option>
              ))}
            </select>
          )}
          <Button variant="outline" onClick={exportTab}>
            <Download className="size-4" /> Export CSV
          </Button>
        </div>
      </div>

      <Tabs value={tab} onValueChange={changeTab} className="gap-6">
        <TabsList>
          {tabs.map((t) => (
            <TabsTrigger key={t} value={t} className="px-3">
              {tabLabels[t]}
            </TabsTrigger>
          ))}
        </TabsList>
        {/* The open report is the active tab's panel, which the tab names as the one it controls. */}
        <TabsContent value={tab}>
          {loading && !current ? (
            <ReportSkeleton />
          ) : !current ? null : tab === 'sales' && salesData ? (
            <InvoicesTab
              data={salesData}
              typeFilter={typeFilter}
              customerFilter={customerFilter}
              onTypeFilter={(t) => {
                setTypeFilter(t)
                setCustomerFilter('all')
              }}
              onCustomerFilter={setCustomerFilter}
            />
          ) : tab === 'taxes' && salesData ? (
            <TaxesTab data={salesData} customer={taxCustomer} onCustomer={setTaxCustomer} />
          ) : tab === 'inventory' && inventoryData ? (
            <InventoryTab data={inventoryData} onViewSales={viewSales} />
          ) : tab === 'finance' && financeData ? (
            <ProfitLossTab data={financeData} access={access} display={display} onDisplay={setDisplay} />
          ) : tab === 'projects' && projectSalesData ? (
            <ProjectSalesTab data={projectSalesData} />
          ) : null}
        </TabsContent>
      </Tabs>

      <ProductSalesSheet open={drillProduct !== null} onOpenChange={(open) => !open && setDrillProduct(null)} product={drillProduct} />
    </div>
  )
}
