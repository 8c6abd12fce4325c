// The Inventory tab: stock cards, the searchable product list with its "View Sales" drill-down sheet,
// and the low-stock alerts.
import { useState } from 'react'
import { Loader2, X } from 'lucide-react'
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppSelector } from '@core/store'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from '@ui/sheet'
import { cn } from '@ui/utils'
import { selectReports, type InventoryProduct, type InventoryReport } from './adminReportsSlice'
import { amountOf, localDate, marginPillClass, searchProducts, stockTag } from './reportRules'
import { Pill, ReportCard, Section } from './reportParts'

export function InventoryTab({ data, onViewSales }: { data: InventoryReport; onViewSales: (product: InventoryProduct) => void }) {
  const { fmt } = useCurrency()
  const [search, setSearch] = useState('')
  const products = searchProducts(data.products ?? [], search)
  const columns: DataTableColumn<InventoryProduct>[] = [
    { header: 'Product', render: (p) => <span className="font-medium">{p.name}</span> },
    { header: 'SKU', render: (p) => p.sku || '—' },
    {
      header: 'Stock',
      render: (p) => {
        const tag = stockTag(p)
        return (
          <span className={cn(tag === 'out' && 'text-red-600', tag === 'low' && 'text-orange-600')}>
            {p.stock}
            {tag === 'out' && <Pill className="ml-2 bg-red-100 text-red-700">Out</Pill>}
            {tag === 'low' && <Pill className="ml-2 bg-orange-100 text-orange-700">Low</Pill>}
          </span>
        )
      },
    },
    { header: 'Price', render: (p) => fmt(amountOf(p.price)) },
    { header: 'Cost', render: (p) => fmt(amountOf(p.cost)) },
    { header: 'Stock Value', render: (p) => fmt(amountOf(p.stock) * amountOf(p.cost)) },
    {
      header: 'Action',
      render: (p) => (
        <button type="button" className="text-sm font-medium text-blue-600 hover:underline" onClick={() => onViewSales(p)}>
          View Sales
        </button>
      ),
    },
  ]
  const low = data.lowStockItems ?? []
  return (
    <div className="space-y-4">
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-5">
        <ReportCard label="Total Products" value={amountOf(data.totalProducts)} />
        <ReportCard label="Total Cost Value" value={fmt(amountOf(data.totalStockValue))} />
        <ReportCard label="Total Retail Value" value={fmt(amountOf(data.totalRetailValue))} />
        <ReportCard label="Low Stock" value={amountOf(data.lowStockCount)} />
        <ReportCard label="Out of Stock" value={amountOf(data.outOfStockCount)} />
      </div>
      <Section
        title="All Products"
        right={
          <div className="relative">
            <input
              type="search"
              aria-label="Search products"
              placeholder="Search by name or SKU…"
              className="h-9 w-64 rounded-md border border-input bg-input-background px-2 pr-8 text-sm dark:bg-input/30"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            {search && (
              <button type="button" aria-label="Clear search" className="absolute right-2 top-2.5 text-muted-foreground" onClick={() => setSearch('')}>
                <X className="size-4" />
              </button>
            )}
          </div>
        }
      >
        <DataTable columns={columns} data={products} keyExtractor={(p) => p.id} emptyMessage="No products match your search." />
      </Section>
      {low.length > 0 && (
        <Section title="Low Stock Alerts">
          <ul className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
            {low.map((item) => (
              <li key={item.id} className="rounded-md border border-orange-200 bg-orange-50 p-3 text-sm dark:border-orange-900 dark:bg-orange-950/30">
                <p className="font-medium text-foreground">{item.name}</p>
                <p className="text-xs text-muted-foreground">SKU: {item.sku || '—'}</p>
                <p className="mt-1 flex justify-between text-xs">
                  <span className="text-orange-700 dark:text-orange-300">{item.stock} left</span>
                  <span className="text-muted-foreground">Min: {item.lowStockThreshold ?? 0}</span>
                </p>
              </li>
            ))}
          </ul>
        </Section>
      )}
    </div>
  )
}

/** The "View Sales" sheet: one product's sales in the period chosen on the page. */
export function ProductSalesSheet({ open, onOpenChange, product }: { open: boolean; onOpenChange: (open: boolean) => void; product: InventoryProduct | null }) {
  const { fmt } = useCurrency()
  const { productReportData: data, productReportLoading: loading } = useAppSelector(selectReports)
  const name = data?.product?.name ?? product?.name
  const sku = data?.product?.sku ?? product?.sku
  const summary = data?.summary
  const margin = amountOf(summary?.margin)
  const days = data?.salesByDay ?? []
  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent side="right" className="w-full overflow-y-auto sm:max-w-xl">
        <SheetHeader>
          <SheetTitle>{name || 'Product Sales Report'}</SheetTitle>
          <SheetDescription>{sku ? `SKU: ${sku}` : ''}</SheetDescription>
        </SheetHeader>
        <div className="space-y-4 px-4 pb-6">
          {loading ? (
            <div className="flex justify-center py-12" role="status" aria-label="Loading">
              <Loader2 className="size-6 animate-spin text-muted-foreground" />
            </div>
          ) : data ? (
            <>
              <div className="grid grid-cols-2 gap-3">
                <ReportCard label="Units Sold" value={amountOf(summary?.totalUnitsSold)} />
                <ReportCard label="Revenue" value={fmt(amountOf(summary?.totalRevenue))} />
                <ReportCard label="COGS" value={fmt(amountOf(summary?.totalCOGS))} />
                <ReportCard label="Gross Profit" value={fmt(amountOf(summary?.grossProfit))} />
              </div>
              <div className="flex items-center justify-between text-sm">
                <span>
                  Profit Margin: <Pill className={marginPillClass(margin)}>{margin.toFixed(1)}%</Pill>
                </span>
                <span className="text-muted-foreground">Period: {data.period}</span>
              </div>
              <Section title="Sales Trend">
                {days.length === 0 ? (
                  <p className="py-6 text-center text-sm text-muted-foreground">No sales recorded in this period.</p>
                ) : (
                  <ResponsiveContainer width="100%" height={180}>
                    <LineChart data={days}>
                      <CartesianGrid strokeDasharray="3 3" />
                      <XAxis dataKey="date" tickFormatter={(d: string) => d.slice(5)} tick={{ fontSize: 11 }} />
                      <YAxis yAxisId="left" tickFormatter={(v: number) => fmt(v)} tick={{ fontSize: 11 }} width={70} />
                      <YAxis yAxisId="right" orientation="right" tick={{ fontSize: 11 }} allowDecimals={false} />
                      <Tooltip />
                      <Legend />
                      <Line yAxisId="left" type="monotone" dataKey="revenue" name="Revenue" stroke="#2563eb" isAnimationActive={false} />
                      <Line yAxisId="right" type="monotone" dataKey="unitsSold" name="Units Sold" stroke="#16a34a" strokeDasharray="5 5" isAnimationActive={false} />
                    </LineChart>
                  </ResponsiveContainer>
                )}
              </Section>
              <Section title="Recent Sale Orders">
                <DataTable
                  columns={[
                    { header: 'Order', render: (r) => <span className="font-mono text-sm">{r.orderNumber}</span> },
                    { header: 'Customer', render: (r) => r.customerName || '—' },
                    { header: 'Qty', render: (r) => r.quantity },
                    { header: 'Unit Price', render: (r) => fmt(amountOf(r.unitPrice)) },
                    { header: 'Total', render: (r) => fmt(amountOf(r.quantity) * amountOf(r.unitPrice)) },
                    { header: 'Date', render: (r) => localDate(r.date) },
                  ]}
                  data={(data.recentSales ?? []).map((r, i) => ({ ...r, key: i }))}
                  keyExtractor={(r) => r.key}
                  emptyMessage="No sales recorded in this period."
                />
              </Section>
              <dl className="grid grid-cols-2 gap-2 rounded-md bg-muted p-3 text-sm">
                <dt className="text-muted-foreground">Current Stock:</dt>
                <dd>{amountOf(data.product?.stock)}</dd>
                <dt className="text-muted-foreground">Retail Price:</dt>
                <dd>{fmt(amountOf(data.product?.price))}</dd>
                <dt className="text-muted-foreground">Cost:</dt>
                <dd>{fmt(amountOf(data.product?.cost))}</dd>
                {data.product?.category && (
                  <>
                    <dt className="text-muted-foreground">Category:</dt>
                    <dd>{data.product.category}</dd>
                  </>
                )}
              </dl>
            </>
          ) : null}
        </div>
      </SheetContent>
    </Sheet>
  )
}
