// "/admin/payslip-template": the business's payslip template with a live preview on a sample slip. The
// route has no code; the page itself refuses employees without payroll access.
import * as React from 'react'
import { LockIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { DocumentTemplateEditor } from '@ui/print/DocumentTemplateEditor'
import type { DocumentTemplateConfig } from '@ui/print/documentTemplate'
import { buildPayslipHtml, MONTH_NAMES, type PrintableSlip } from './payslipHtml'
import { fetchPayslipTemplate, savePayslipTemplate, selectPayslipTemplate } from './payslipTemplateSlice'

export const SAMPLE_PAYSLIP: PrintableSlip = {
  baseSalary: 100000,
  claimsTotal: 2000,
  lateDeduction: 1500,
  halfDayDeduction: 5000,
  breakDeduction: 500,
  fineDeduction: 1000,
  advanceDeduction: 500,
  workingDays: 22,
  netPay: 95000,
  employee: { name: 'Alex Morgan', email: 'alex.morgan@example.com', employeeId: 'EMP-001' },
}

/** The owner, an employee with an empty code list, or a holder of "manage_payroll". */
export function hasPayrollAccess(user: { role?: string; permissionCodes?: readonly string[] } | null | undefined): boolean {
  if (!user) return false
  return user.role === 'admin' || !user.permissionCodes?.length || user.permissionCodes.includes('manage_payroll')
}

export default function PayslipTemplatePage() {
  const user = useAppSelector(selectUser)
  if (!hasPayrollAccess(user)) {
    return (
      <div className="flex flex-col items-center justify-center gap-2 p-12 text-center">
        <LockIcon className="h-8 w-8 text-muted-foreground" aria-hidden />
        <h1 className="text-lg font-semibold">Access Restricted</h1>
        <p className="text-sm text-muted-foreground">Payslip template management requires payroll access.</p>
      </div>
    )
  }
  return <PayslipTemplateEditor />
}

function PayslipTemplateEditor() {
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { config, loading, saving } = useAppSelector(selectPayslipTemplate)
  const { symbol } = useCurrency()

  React.useEffect(() => {
    void dispatch(fetchPayslipTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const now = new Date()
  const label = `${MONTH_NAMES[now.getMonth()]} ${now.getFullYear()}`
  const renderPreview = (working: DocumentTemplateConfig) =>
    buildPayslipHtml(SAMPLE_PAYSLIP, label, settings?.name || 'My Business', symbol, working, {
      logoUrl: settings?.logoUrl ?? null,
      phone: settings?.phone ?? null,
      email: settings?.email ?? null,
      address: settings?.address ?? null,
    })

  return (
    <div className="p-6">
      <DocumentTemplateEditor
        kind="payslip"
        config={config}
        loading={loading}
        saving={saving}
        onSave={(c) => dispatch(savePayslipTemplate(c)).unwrap()}
        renderPreview={renderPreview}
      />
    </div>
  )
}
