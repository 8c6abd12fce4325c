// "/staff/payslips": the employee's own payslips by month and year, each printable as a salary slip.
import * as React from 'react'
import { DownloadIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { monthNames, recentYears } from '@ui/constants'
import { openPrintWindow } from '@ui/print/printWindow'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { fetchAll, selectEmployeePayslips } from './employeePayslipsSlice'
import { payslipHtml, slipPeriod, type Payslip } from './selfServiceRules'

export default function MyPayslipsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { fmt, symbol } = useCurrency()
  const { slips, loading } = useAppSelector(selectEmployeePayslips)
  const [month, setMonth] = React.useState('all')
  const [year, setYear] = React.useState('all')
  const filtered = month !== 'all' || year !== 'all'

  React.useEffect(() => {
    void dispatch(fetchAll({ month, year }))
  }, [dispatch, month, year])

  const download = (slip: Payslip) => {
    const person = { name: user?.name, email: user?.email, businessName: user?.businessName }
    // A refused popup is skipped without a word.
    openPrintWindow(payslipHtml(slip, person, symbol), { width: 720, height: 640, trigger: 'delay' })
  }

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">My Payslips</h1>
        <p className="text-sm text-muted-foreground">Your monthly salary breakdown</p>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Select value={month} onValueChange={setMonth}>
          <SelectTrigger className="w-40" aria-label="Month">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">All Months</SelectItem>
            {monthNames.map((name, i) => (
              <SelectItem key={name} value={String(i + 1)}>
                {name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Select value={year} onValueChange={setYear}>
          <SelectTrigger className="w-32" aria-label="Year">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">All Years</SelectItem>
            {recentYears.map((y) => (
              <SelectItem key={y} value={String(y)}>
                {y}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        {filtered && (
          <Button
            variant="ghost"
            onClick={() => {
              setMonth('all')
              setYear('all')
            }}
          >
            Clear
          </Button>
        )}
      </div>

      {loading && slips.length === 0 ? (
        <div className="grid gap-4 md:grid-cols-2" role="status" aria-label="Loading">
          {[0, 1].map((i) => (
            <div key={i} className="h-40 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : (
        <>
          {loading && <p className="text-sm text-muted-foreground">Loading...</p>}
          {slips.length === 0 ? (
            <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">
              {filtered ? 'No payslips for selected period.' : 'No payslips yet.'}
            </p>
          ) : (
            <div className="grid gap-4 md:grid-cols-2">
              {slips.map((slip) => (
                <article key={slip.id} aria-label={slipPeriod(slip)} className="rounded-lg border border-border bg-card p-5">
                  <div className="flex items-start justify-between gap-2">
                    <div>
                      <p className="font-semibold text-foreground">{slipPeriod(slip)}</p>
                      <p className="text-xs text-muted-foreground">Salary slip</p>
                    </div>
                    <Button variant="outline" size="sm" onClick={() => download(slip)}>
                      <DownloadIcon className="size-4" /> Download
                    </Button>
                  </div>
                  <p className="mt-3 text-xs text-muted-foreground">Net Pay</p>
                  <p className="text-2xl font-bold text-green-700">{fmt(slip.netPay)}</p>
                  <dl className="mt-3 grid grid-cols-3 gap-2 text-sm">
                    <div>
                      <dt className="text-xs text-muted-foreground">Base Salary</dt>
                      <dd>{fmt(slip.baseSalary)}</dd>
                    </div>
                    <div>
                      <dt className="text-xs text-muted-foreground">Claims Added</dt>
                      <dd className="text-blue-600">+{fmt(slip.claimsTotal)}</dd>
                    </div>
                    <div>
                      <dt className="text-xs text-muted-foreground">Deductions</dt>
                      <dd className="text-red-600">-{fmt(slip.deductions)}</dd>
                    </div>
                  </dl>
                </article>
              ))}
            </div>
          )}
        </>
      )}
    </div>
  )
}
