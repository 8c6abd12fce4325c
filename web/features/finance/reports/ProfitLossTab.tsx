// The Profit & Loss tab: the finance report's figures in a chosen display currency, its trend and
// product charts, project revenue, and the products ranked by profit.
import { Area, AreaChart, Bar, BarChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbol, currencySymbols } from '@core/currency/currencyRules'
import { formatCompactMoney } from '@ui/compact-money'
import { DataTable } from '@ui/data-table'
import type { FinanceReport } from './adminReportsSlice'
import { amountOf, marginPillClass, rateOf, toDisplay, type ReportAccess } from './reportRules'
import { MarginRing, Pill, ReportCard, Section, selectClasses } from './reportParts'

export interface ProfitLossTabProps {
  data: FinanceReport
  access: ReportAccess
  display: string
  onDisplay: (code: string) => void
}

export function ProfitLossTab({ data, access, display, onDisplay }: ProfitLossTabProps) {
  const { currency, fmt, rates } = useCurrency()
  const converted = display !== currency && rates !== null
  const money = (amount: number) => (converted ? formatCompactMoney(currencySymbol(display), toDisplay(amount, currency, display, rates)) : fmt(amount))
  const fromUsd = (amount: number) => formatCompactMoney(currencySymbol(display), amount * rateOf(rates, display))

  const gross = amountOf(data.grossRevenue ?? data.totalRevenue)
  const taxes = amountOf(data.totalTaxes)
  const net = data.netRevenue !== undefined && data.netRevenue !== null ? amountOf(data.netRevenue) : gross - taxes
  const cogs = amountOf(data.totalCOGS)
  const profit = amountOf(data.grossProfit)
  const margin = amountOf(data.profitMargin)
  const top = data.topProductsByProfit ?? []
  const top10 = top.slice(0, 10)
  const income = amountOf(data.projectIncomeUSD)
  const expense = amountOf(data.projectExpenseUSD)

  return (
    <div className="space-y-4">
      <div className="flex items-center gap-2">
        <label htmlFor="display-in" className="text-sm text-muted-foreground">
          Display in
        </label>
        <select id="display-in" className={selectClasses} value={display} onChange={(e) => onDisplay(e.target.value)}>
          {[currency, ...Object.keys(currencySymbols).filter((c) => c !== currency)].map((c) => (
            <option key={c} value={c}>
              {c}
            </option>
          ))}
        </select>
      </div>

      {access.hasSales && (
        <>
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-5">
            <ReportCard label="Gross Revenue" value={money(gross)} />
            <ReportCard label="Taxes Collected" value={money(taxes)} />
            <ReportCard label="Net Revenue" value={money(net)} />
            <ReportCard label="Gross Profit" value={money(profit)} trend={data.profitTrend} />
            <ReportCard label="Profit Margin" value={`${margin}%`} trend={data.marginTrend} />
          </div>
          <div className="grid gap-4 lg:grid-cols-2">
            <Section title="Profit Margin">
              <MarginRing text={`${margin}%`} good={profit >= 0} caption="Profit Margin">
                Calculated as (Gross Profit ÷ Net Revenue) × 100. Net Revenue = Gross Revenue minus taxes collected (taxes belong to the government, not the
                business).
              </MarginRing>
            </Section>
            <Section title="POS Financial Summary (P&L)">
              <dl className="space-y-1 text-sm">
                {[
                  ['Gross Revenue (incl. tax)', money(gross)],
                  ['− Taxes Collected', money(taxes)],
                  ['Net Revenue', money(net)],
                  ['− COGS (cost of sold items only)', money(cogs)],
                ].map(([k, v]) => (
                  <div key={k} className="flex justify-between">
                    <dt className="text-muted-foreground">{k}</dt>
                    <dd>{v}</dd>
                  </div>
                ))}
                <div className="flex justify-between border-t border-border pt-1 font-semibold">
                  <dt>Gross Profit</dt>
                  <dd className={profit >= 0 ? 'text-green-600' : 'text-red-600'}>{money(profit)}</dd>
                </div>
              </dl>
            </Section>
          </div>
          <Section title="Revenue Trend">
            <ResponsiveContainer width="100%" height={220}>
              <AreaChart data={data.revenueByDay ?? []}>
                <CartesianGrid strokeDasharray="3 3" />
                <XAxis dataKey="date" tickFormatter={(d: string) => d.slice(5)} tick={{ fontSize: 11 }} />
                <YAxis tickFormatter={(v: number) => money(v)} tick={{ fontSize: 11 }} width={80} />
                <Tooltip formatter={(v) => money(Number(v))} />
                <Area type="monotone" dataKey="revenue" name="Revenue" stroke="#2563eb" fill="#bfdbfe" isAnimationActive={false} />
              </AreaChart>
            </ResponsiveContainer>
          </Section>
        </>
      )}

      {access.hasSales && top.length > 0 && (
        <div className="grid gap-4 lg:grid-cols-2">
          <Section title="Top 10 Products by Profit">
            <ResponsiveContainer width="100%" height={300}>
              <BarChart data={top10} layout="vertical" margin={{ left: 20 }}>
                <XAxis type="number" tickFormatter={(v: number) => money(v)} tick={{ fontSize: 11 }} />
                <YAxis type="category" dataKey="name" width={110} tick={{ fontSize: 11 }} />
                <Tooltip formatter={(v) => money(Number(v))} />
                <Bar dataKey="profit" name="Profit" fill="#16a34a" isAnimationActive={false} />
              </BarChart>
            </ResponsiveContainer>
          </Section>
          <Section title="Revenue vs COGS">
            <ResponsiveContainer width="100%" height={300}>
              <BarChart data={top10} layout="vertical" margin={{ left: 20 }}>
                <XAxis type="number" tickFormatter={(v: number) => money(v)} tick={{ fontSize: 11 }} />
                <YAxis type="category" dataKey="name" width={110} tick={{ fontSize: 11 }} />
                <Tooltip formatter={(v) => money(Number(v))} />
                <Legend />
                <Bar dataKey="revenue" name="Revenue" fill="#2563eb" isAnimationActive={false} />
                <Bar dataKey="cogs" name="COGS" fill="#f97316" isAnimationActive={false} />
              </BarChart>
            </ResponsiveContainer>
          </Section>
        </div>
      )}

      {access.mayProjects && (income > 0 || expense > 0) && (
        <Section title="Project Revenue (this period)">
          <div className="grid gap-4 sm:grid-cols-3">
            <ReportCard label="Project Income" value={fromUsd(income)} />
            <ReportCard label="Project Expenses" value={fromUsd(expense)} />
            <ReportCard label="Project Profit" value={<span className={income - expense >= 0 ? 'text-green-600' : 'text-red-600'}>{fromUsd(income - expense)}</span>} />
          </div>
        </Section>
      )}

      {access.hasSales && top.length > 0 && (
        <Section title="Product Profitability Breakdown" right={<span className="text-xs text-muted-foreground">All products ranked by gross profit — period: {data.period}</span>}>
          <DataTable
            columns={[
              { header: 'Product', render: (p) => <span className="font-medium">{p.name}</span> },
              { header: 'Units Sold', render: (p) => amountOf(p.unitsSold).toLocaleString('en-US') },
              { header: 'Revenue', render: (p) => money(amountOf(p.revenue)) },
              { header: 'COGS', render: (p) => money(amountOf(p.cogs)) },
              { header: 'Gross Profit', render: (p) => <span className={amountOf(p.profit) >= 0 ? 'text-green-600' : 'text-red-600'}>{money(amountOf(p.profit))}</span> },
              { header: 'Margin', render: (p) => <Pill className={marginPillClass(amountOf(p.margin))}>{amountOf(p.margin).toFixed(1)}%</Pill> },
            ]}
            data={top}
            keyExtractor={(p) => p.id}
          />
        </Section>
      )}
    </div>
  )
}
