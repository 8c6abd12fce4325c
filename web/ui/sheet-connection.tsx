// The sheet connection of a page's module: a chip with the last sync and its actions, and the wizard that
// links the account, picks the spreadsheet and tab and maps the columns. Products and customers use it; a
// project uses it with several tabs, its connections as the state and the mapping detected from the sheet.
import * as React from 'react'
import { useDispatch, useSelector } from 'react-redux'
import type { ThunkDispatch, UnknownAction } from '@reduxjs/toolkit'
import { CheckIcon, DownloadIcon, FileSpreadsheetIcon, Link2OffIcon, Loader2Icon, PencilIcon, RefreshCwIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiServerUrl } from '@core/config'
import { windowNav } from '@core/windowNav'
import { Button } from './button'
import { Dialog, DialogContent, DialogHeader, DialogTitle } from './dialog'
import { Input } from './input'
import { cn } from './utils'
import { issuesText, leftOutText } from './spreadsheet-import'
import {
  clearTabs,
  disconnectSheets,
  fetchModuleConnection,
  fetchProjectConnections,
  fetchSheetPreview,
  fetchSheetsAuthUrl,
  fetchSheetsStatus,
  fetchSheetTabs,
  fetchSpreadsheets,
  removeSheetConnection,
  saveSheetConnection,
  selectGoogleSheets,
  setOauthConnected,
  syncSheetConnection,
  syncedAgo,
  trustedAuthUrl,
  type GoogleSheetsRootState,
} from './googleSheetsSlice'

export interface SheetField {
  key: string
  label: string
  required?: boolean
}

export interface SheetModuleConfig {
  /** "products", "customers" */
  module: string
  /** "Products" in "Connect Google Sheet — Products" */
  title: string
  /** The page's own path, where the consent returns to. */
  returnTo: string
  fields: SheetField[]
  /** "products" in "then sync products automatically" and "Syncing products…" */
  noun: string
  templateText: string
  tip: string
  mappingNote?: React.ReactNode
  downloadTemplate: () => void
  /** A project's connector: several tabs, one connection each. */
  project?: SheetProjectConfig
}

export interface SheetProjectConfig {
  projectId: string
  /** Field key → column letter from a tab's first rows. */
  detect: (rows: unknown[][]) => Record<string, string>
  /** Field key → column letter when nothing is detected. */
  defaults: Record<string, string>
  /** The mapping as saved (extra fields nested) and as read back from a stored connection. */
  toSave: (mapping: Record<string, string>) => Record<string, unknown>
  fromStored: (stored: Record<string, unknown>) => Record<string, string>
  /** After a connect or a sync: the page reloads its figures. */
  onChanged: () => void
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`

/** The latest sync of the connections, or none. */
export function latestSync(connections: ReadonlyArray<{ lastSyncAt?: string }>): string | undefined {
  let latest: string | undefined
  for (const c of connections) if (c.lastSyncAt && (!latest || Date.parse(c.lastSyncAt) > Date.parse(latest))) latest = c.lastSyncAt
  return latest
}

/** The tabs chosen when a spreadsheet's tabs arrive: those the project syncs from it, else the first. */
export function initialTabs(
  tabs: ReadonlyArray<{ title: string }>,
  connections: ReadonlyArray<{ spreadsheetId: string; sheetName: string }>,
  spreadsheetId: string,
): string[] {
  const titles = new Set(tabs.map((t) => t.title))
  const synced = connections.filter((c) => c.spreadsheetId === spreadsheetId && titles.has(c.sheetName)).map((c) => c.sheetName)
  if (synced.length > 0) return synced
  return tabs.length > 0 ? [tabs[0].title] : []
}

const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('')
const NONE = ''
type Step = 'status' | 'account' | 'sheet' | 'mapping'
const STEPS: Array<[Exclude<Step, 'status'>, string]> = [
  ['account', 'Google Account'],
  ['sheet', 'Pick Sheet'],
  ['mapping', 'Map Columns'],
]

/** Where the consent page may be: the API server, or a configured consent origin. */
export function allowedConsentOrigins(): string[] {
  const env = (import.meta as { env?: Record<string, string | undefined> }).env
  const configured = env?.VITE_SHEETS_CONSENT_ORIGIN
  return configured ? [apiServerUrl, configured] : [apiServerUrl]
}

/** The letters a mapping starts from: the saved ones, else each field's position. */
export function startingMapping(fields: SheetField[], saved: Record<string, unknown> | undefined | null): Record<string, string> {
  const out: Record<string, string> = {}
  fields.forEach((f, i) => {
    const value = saved ? saved[f.key] : LETTERS[i]
    out[f.key] = typeof value === 'string' && LETTERS.includes(value) ? value : saved ? NONE : (LETTERS[i] ?? NONE)
  })
  return out
}

/** The labels of required fields without a column. */
export function missingRequired(fields: SheetField[], mapping: Record<string, string>): string[] {
  return fields.filter((f) => f.required && !mapping[f.key]).map((f) => f.label)
}

/** The account link's first step: ask for the consent address and send the window there. */
export async function startAccountLink(
  dispatch: ThunkDispatch<GoogleSheetsRootState, unknown, UnknownAction>,
  returnTo: string,
): Promise<void> {
  const result = await dispatch(fetchSheetsAuthUrl(returnTo))
  if (fetchSheetsAuthUrl.fulfilled.match(result) && trustedAuthUrl(result.payload, allowedConsentOrigins())) {
    windowNav.assign(result.payload)
    return
  }
  toast.error('Failed to get Google auth URL')
}

export function SheetConnectionControl({ config, canManage }: { config: SheetModuleConfig; canManage: boolean }) {
  const dispatch = useDispatch<ThunkDispatch<GoogleSheetsRootState, unknown, UnknownAction>>()
  const sheets = useSelector(selectGoogleSheets)
  const [open, setOpen] = React.useState(false)
  const [step, setStep] = React.useState<Step>('status')
  const [spreadsheet, setSpreadsheet] = React.useState<{ id: string; name: string } | null>(null)
  const [tab, setTab] = React.useState('')
  const [mapping, setMapping] = React.useState<Record<string, string>>({})
  const [sheetSearch, setSheetSearch] = React.useState('')
  const [tabSearch, setTabSearch] = React.useState('')
  const [statusLoaded, setStatusLoaded] = React.useState(false)
  const [chosenTabs, setChosenTabs] = React.useState<string[]>([])
  const [reading, setReading] = React.useState(false)
  const returned = React.useRef(false)
  const { module, project } = config
  const projectId = project?.projectId

  const reloadConnections = React.useCallback(
    () => (projectId ? dispatch(fetchProjectConnections(projectId)) : dispatch(fetchModuleConnection(module))),
    [dispatch, module, projectId],
  )

  React.useEffect(() => {
    void Promise.all([dispatch(fetchSheetsStatus()), reloadConnections()]).then(() => setStatusLoaded(true))
  }, [dispatch, reloadConnections])

  const connections = React.useMemo(
    () => (projectId ? sheets.connections : sheets.moduleConnection ? [sheets.moduleConnection] : []),
    [projectId, sheets.connections, sheets.moduleConnection],
  )

  // A project's tabs, once they arrive: those it syncs from the spreadsheet already, else the first.
  React.useEffect(() => {
    if (!projectId || !spreadsheet || sheets.tabsLoading) return
    setChosenTabs((chosen) => (chosen.length > 0 ? chosen : initialTabs(sheets.tabs, sheets.connections, spreadsheet.id)))
  }, [projectId, spreadsheet, sheets.tabs, sheets.tabsLoading, sheets.connections])

  const toSheetStep = React.useCallback(() => {
    setStep('sheet')
    void dispatch(fetchSpreadsheets())
  }, [dispatch])

  // Back from the consent page: once, then the query leaves the address.
  React.useEffect(() => {
    if (returned.current) return
    returned.current = true
    const params = new URLSearchParams(window.location.search)
    const connected = params.has('googleConnected')
    const error = params.get('googleError')
    if (!connected && error === null) return
    params.delete('googleConnected')
    params.delete('googleError')
    const query = params.toString()
    window.history.replaceState(window.history.state, '', window.location.pathname + (query ? `?${query}` : '') + window.location.hash)
    if (connected) {
      toast.success('Google account connected!')
      dispatch(setOauthConnected(null))
      setOpen(true)
      toSheetStep()
    } else {
      toast.error(`Google connection failed: ${(error ?? '').replace(/_/g, ' ')}`)
    }
  }, [dispatch, toSheetStep])

  const openWizard = async () => {
    setOpen(true)
    setStep('status')
    const result = await dispatch(fetchSheetsStatus())
    const connected = fetchSheetsStatus.fulfilled.match(result) && result.payload.connected
    if (connected) toSheetStep()
    else setStep('account')
  }

  const changeSheet = () => {
    setSpreadsheet(null)
    setTab('')
    setChosenTabs([])
    setMapping({})
    void openWizard()
  }

  // Rows a sync left out stay named until the sheet is mended.
  const warnLeftOut = (errors: string[]) => {
    if (errors.length > 0) toast.warning(leftOutText(errors.length), { description: issuesText(errors), duration: 15_000 })
  }

  const syncProject = async (onChanged: () => void) => {
    let total = 0
    const errors: string[] = []
    for (const c of connections) {
      const result = await dispatch(syncSheetConnection(c.id))
      if (!syncSheetConnection.fulfilled.match(result)) {
        toast.error('Sync failed')
        void reloadConnections()
        return
      }
      total += result.payload.count
      errors.push(...result.payload.errors)
    }
    warnLeftOut(errors)
    if (total > 0) toast.success(`Sync complete — ${plural(total, 'record')} synced`)
    else
      toast.warning('Sync ran but no new records were found. Check your sheet has data and the column mapping is correct.', {
        duration: 10_000,
      })
    void reloadConnections()
    onChanged()
  }

  const syncNow = async () => {
    if (project) return syncProject(project.onChanged)
    const connection = sheets.moduleConnection
    if (!connection) return
    const result = await dispatch(syncSheetConnection(connection.id))
    if (syncSheetConnection.fulfilled.match(result)) {
      toast.success('Sync complete')
      warnLeftOut(result.payload.errors)
      void dispatch(fetchModuleConnection(module))
    } else {
      toast.error('Sync failed')
    }
  }

  const disconnectSheet = async () => {
    if (project) {
      const results = await Promise.all(connections.map((c) => dispatch(removeSheetConnection(c.id))))
      if (results.every((r) => removeSheetConnection.fulfilled.match(r))) toast.success('Sheet disconnected')
      else toast.error('Failed')
      return
    }
    const connection = sheets.moduleConnection
    if (!connection) return
    const result = await dispatch(removeSheetConnection(connection.id))
    if (removeSheetConnection.fulfilled.match(result)) toast.success('Sheet disconnected')
    else toast.error(result.payload || 'Failed')
  }

  const pickSpreadsheet = (s: { id: string; name: string }) => {
    setSpreadsheet(s)
    setTab('')
    setChosenTabs([])
    setTabSearch('')
    dispatch(clearTabs())
    void dispatch(fetchSheetTabs(s.id))
  }

  // A project's mapping: a stored connection's of this spreadsheet, else the defaults with the columns
  // detected from the first chosen tab.
  const toProjectMapping = async (p: SheetProjectConfig, sheetId: string) => {
    const stored = sheets.connections.find((c) => c.spreadsheetId === sheetId && Object.keys(c.columnMapping ?? {}).length > 0)
    if (stored) {
      setMapping(p.fromStored(stored.columnMapping))
      setStep('mapping')
      return
    }
    setReading(true)
    const result = await dispatch(fetchSheetPreview({ spreadsheetId: sheetId, tab: chosenTabs[0] ?? '' }))
    setReading(false)
    const detected = fetchSheetPreview.fulfilled.match(result) ? p.detect(result.payload as unknown[][]) : {}
    setMapping({ ...p.defaults, ...detected })
    setStep('mapping')
  }

  const toMapping = () => {
    if (project && spreadsheet) {
      void toProjectMapping(project, spreadsheet.id)
      return
    }
    setMapping(startingMapping(config.fields, sheets.moduleConnection?.columnMapping))
    setStep('mapping')
  }

  const saveProject = async (p: SheetProjectConfig, sheet: { id: string; name: string }, withoutTax: boolean) => {
    if (chosenTabs.length === 0) {
      toast.error('Select at least one tab to sync')
      return
    }
    if (!withoutTax && config.fields.some((f) => f.key === 'taxAmount') && !mapping.taxAmount) {
      toast.warning(
        'No Tax column mapped — every synced row will save with $0 tax, which inflates profit & ROI. Map the Tax column if your sheet has one.',
        { duration: 10_000, action: { label: 'Sync without tax', onClick: () => void saveProject(p, sheet, true) } },
      )
      return
    }
    const result = await dispatch(
      saveSheetConnection({
        projectId: p.projectId,
        spreadsheetId: sheet.id,
        spreadsheetName: sheet.name,
        sheetNames: chosenTabs,
        columnMapping: p.toSave(mapping),
      }),
    )
    if (saveSheetConnection.fulfilled.match(result)) {
      toast.success(`Google Sheet connected — ${plural(chosenTabs.length, 'tab')} syncing`)
      setOpen(false)
      window.setTimeout(p.onChanged, 3_500)
    } else {
      toast.error(result.payload || 'Failed to connect sheet')
    }
  }

  const save = async () => {
    if (!spreadsheet) return
    const missing = missingRequired(config.fields, mapping)
    if (missing.length > 0) {
      toast.error(`Please map required fields: ${missing.join(', ')}`)
      return
    }
    if (project) return saveProject(project, spreadsheet, false)
    const columnMapping: Record<string, string> = {}
    for (const [key, letter] of Object.entries(mapping)) if (letter) columnMapping[key] = letter
    const result = await dispatch(
      saveSheetConnection({ module, spreadsheetId: spreadsheet.id, spreadsheetName: spreadsheet.name, sheetName: tab, columnMapping }),
    )
    if (saveSheetConnection.fulfilled.match(result)) {
      toast.success(`Google Sheet connected! Syncing ${config.noun}…`)
      setOpen(false)
      void dispatch(fetchModuleConnection(module))
    } else {
      toast.error(result.payload || 'Failed to connect sheet')
    }
  }

  if (!statusLoaded || sheets.oauthStatusLoading || (project ? sheets.connectionLoading : sheets.moduleConnectionLoading)) {
    if (!open) return null
  }

  const connection = connections[0]
  const filteredSheets = sheets.spreadsheets.filter((s) => s.name.toLowerCase().includes(sheetSearch.toLowerCase()))
  const filteredTabs = sheets.tabs.filter((t) => t.title.toLowerCase().includes(tabSearch.toLowerCase()))
  const stepIndex = STEPS.findIndex(([s]) => s === step)

  return (
    <>
      {statusLoaded && connection ? (
        <div className="flex items-center gap-1 rounded-full border border-green-200 bg-green-50 px-3 py-1 text-sm text-green-800">
          <FileSpreadsheetIcon className="size-4" />
          <span className="font-medium">{connection.spreadsheetName || 'Sheet connected'}</span>
          <span aria-hidden>·</span>
          {project && (
            <>
              <span aria-hidden>·</span>
              <span>{plural(connections.length, 'tab')}</span>
            </>
          )}
          <span aria-hidden>·</span>
          <span>Synced {syncedAgo(latestSync(connections))}</span>
          {canManage && (
            <>
              <Button variant="ghost" size="icon" className="size-7" aria-label="Sync now" title="Sync now" disabled={sheets.syncing} onClick={() => void syncNow()}>
                <RefreshCwIcon className={cn(sheets.syncing && 'animate-spin')} />
              </Button>
              <Button variant="ghost" size="icon" className="size-7" aria-label="Change sheet" title="Change sheet" onClick={changeSheet}>
                <PencilIcon />
              </Button>
              <Button variant="ghost" size="icon" className="size-7" aria-label="Disconnect sheet" title="Disconnect sheet" onClick={() => void disconnectSheet()}>
                <Link2OffIcon />
              </Button>
            </>
          )}
        </div>
      ) : (
        statusLoaded &&
        canManage && (
          <Button variant="outline" onClick={() => void openWizard()}>
            <FileSpreadsheetIcon /> Connect Sheet
          </Button>
        )
      )}

      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-xl">
          <DialogHeader>
            <DialogTitle>Connect Google Sheet — {config.title}</DialogTitle>
          </DialogHeader>
          <ol className="flex items-center gap-2 text-sm">
            {STEPS.map(([s, label], i) => (
              <li key={s} className="flex items-center gap-2">
                {i > 0 && <span className="text-muted-foreground">›</span>}
                <span
                  className={cn(
                    'font-medium',
                    s === step ? 'text-blue-600' : stepIndex > i ? 'text-green-600' : 'text-muted-foreground',
                  )}
                >
                  {stepIndex > i && <CheckIcon className="mr-1 inline size-3" />}
                  {label}
                </span>
              </li>
            ))}
          </ol>

          {step === 'status' && (
            <div className="flex justify-center py-8" role="status" aria-label="Loading">
              <Loader2Icon className="size-6 animate-spin text-muted-foreground" />
            </div>
          )}

          {step === 'account' &&
            (sheets.oauthConnected ? (
              <div className="flex flex-col gap-3">
                <div className="rounded-md border border-green-200 bg-green-50 p-3 text-sm text-green-800">
                  <p className="font-medium">Google account connected</p>
                  {sheets.oauthEmail && <p>{sheets.oauthEmail}</p>}
                  <button
                    type="button"
                    className="mt-1 text-xs text-red-600 underline"
                    onClick={async () => {
                      const result = await dispatch(disconnectSheets())
                      if (disconnectSheets.fulfilled.match(result)) toast.success('Google account disconnected')
                      else toast.error('Failed')
                    }}
                  >
                    Disconnect
                  </button>
                </div>
                <div className="flex justify-end">
                  <Button onClick={toSheetStep}>Continue</Button>
                </div>
              </div>
            ) : (
              <div className="flex flex-col items-center gap-3 py-4 text-center">
                <p className="font-medium">Connect your Google Account</p>
                <p className="text-sm text-muted-foreground">
                  {project
                    ? 'Connect once — then link any Google Sheet to any project'
                    : `Connect once — then sync ${config.noun} automatically from any Google Sheet`}
                </p>
                <Button onClick={() => void startAccountLink(dispatch, config.returnTo)}>Connect Google Account</Button>
              </div>
            ))}

          {step === 'sheet' && (
            <div className="flex flex-col gap-3">
              <div className="flex items-center justify-between gap-3 rounded-md border border-blue-200 bg-blue-50 p-3 text-blue-900">
                <div>
                  <p className="text-sm font-medium">Need a template?</p>
                  <p className="text-xs">{config.templateText}</p>
                </div>
                <Button variant="outline" size="sm" onClick={config.downloadTemplate}>
                  <DownloadIcon /> Template
                </Button>
              </div>
              <div className="flex flex-col gap-2">
                <p className="text-sm font-medium">Select Spreadsheet</p>
                {sheets.spreadsheetsLoading ? (
                  <p className="text-sm text-muted-foreground">Loading your sheets…</p>
                ) : (
                  <>
                    <Input placeholder="Search spreadsheets…" value={sheetSearch} onChange={(e) => setSheetSearch(e.target.value)} />
                    <div className="max-h-40 overflow-y-auto rounded-md border border-border" role="listbox" aria-label="Spreadsheets">
                      {filteredSheets.length === 0 ? (
                        <p className="p-3 text-sm text-muted-foreground">No spreadsheets found</p>
                      ) : (
                        filteredSheets.map((s) => (
                          <button
                            key={s.id}
                            type="button"
                            role="option"
                            aria-selected={spreadsheet?.id === s.id}
                            className={cn('block w-full px-3 py-2 text-left text-sm hover:bg-muted', spreadsheet?.id === s.id && 'bg-blue-50 font-medium')}
                            onClick={() => pickSpreadsheet(s)}
                          >
                            {s.name}
                          </button>
                        ))
                      )}
                    </div>
                  </>
                )}
              </div>
              {spreadsheet && (
                <div className="flex flex-col gap-2">
                  <p className="text-sm font-medium">{project ? 'Select Tab(s) / Worksheet(s)' : 'Select Tab / Worksheet'}</p>
                  {sheets.tabsLoading ? (
                    <p className="text-sm text-muted-foreground">Loading tabs…</p>
                  ) : project ? (
                    <>
                      {sheets.tabs.length > 1 && (
                        <button
                          type="button"
                          className="self-start text-xs text-blue-600 underline"
                          onClick={() => setChosenTabs(chosenTabs.length === sheets.tabs.length ? [] : sheets.tabs.map((t) => t.title))}
                        >
                          {chosenTabs.length === sheets.tabs.length ? 'Clear all' : 'Select all'}
                        </button>
                      )}
                      {sheets.tabs.length > 4 && (
                        <Input placeholder="Search tabs…" value={tabSearch} onChange={(e) => setTabSearch(e.target.value)} />
                      )}
                      <div className="max-h-40 overflow-y-auto rounded-md border border-border" role="group" aria-label="Tabs">
                        {filteredTabs.map((t) => (
                          <label key={t.id || t.title} className="flex items-center gap-2 px-3 py-2 text-sm hover:bg-muted">
                            <input
                              type="checkbox"
                              checked={chosenTabs.includes(t.title)}
                              onChange={(e) =>
                                setChosenTabs(
                                  e.target.checked ? [...chosenTabs, t.title] : chosenTabs.filter((c) => c !== t.title),
                                )
                              }
                            />
                            {t.title}
                          </label>
                        ))}
                      </div>
                      {chosenTabs.length >= 2 && (
                        <p className="text-xs text-muted-foreground">
                          {chosenTabs.length} tabs selected — all will sync into this project using the same column mapping below.
                        </p>
                      )}
                    </>
                  ) : (
                    <>
                      {sheets.tabs.length > 4 && (
                        <Input placeholder="Search tabs…" value={tabSearch} onChange={(e) => setTabSearch(e.target.value)} />
                      )}
                      <div className="max-h-40 overflow-y-auto rounded-md border border-border" role="listbox" aria-label="Tabs">
                        {[{ id: '', title: '' }, ...filteredTabs].map((t) => (
                          <button
                            key={t.id || 'first'}
                            type="button"
                            role="option"
                            aria-selected={tab === t.title}
                            className={cn('block w-full px-3 py-2 text-left text-sm hover:bg-muted', tab === t.title && 'bg-blue-50 font-medium')}
                            onClick={() => setTab(t.title)}
                          >
                            {t.title || 'First sheet (default)'}
                          </button>
                        ))}
                      </div>
                    </>
                  )}
                </div>
              )}
              <p className="text-xs text-muted-foreground">{config.tip}</p>
              <div className="flex justify-between">
                <Button variant="outline" onClick={() => setStep('account')}>
                  Back
                </Button>
                <Button disabled={!spreadsheet || (project && chosenTabs.length === 0) || reading} onClick={toMapping}>
                  {reading ? 'Reading headers…' : 'Map Columns'}
                </Button>
              </div>
            </div>
          )}

          {step === 'mapping' && (
            <div className="flex flex-col gap-3">
              <p className="text-sm text-muted-foreground">
                Map each {config.noun.replace(/s$/, '')} field to the column letter in your sheet (A, B, C…). Required fields are
                marked with <span className="text-red-600">*</span>.
              </p>
              <div className="grid max-h-72 grid-cols-2 gap-2 overflow-y-auto">
                {config.fields.map((f) => {
                  const unmapped = f.required && !mapping[f.key]
                  return (
                    <label key={f.key} className={cn('flex items-center justify-between gap-2 text-sm', unmapped && 'text-red-600')}>
                      <span>
                        {f.label}
                        {f.required && <span className="text-red-600"> *</span>}
                      </span>
                      <select
                        aria-label={f.label}
                        className={cn('h-8 rounded-md border border-input bg-background px-2 text-sm', unmapped && 'border-red-500')}
                        value={mapping[f.key] ?? NONE}
                        onChange={(e) => setMapping({ ...mapping, [f.key]: e.target.value })}
                      >
                        <option value={NONE}>—</option>
                        {LETTERS.map((l) => (
                          <option key={l} value={l}>
                            {l}
                          </option>
                        ))}
                      </select>
                    </label>
                  )
                })}
              </div>
              {config.mappingNote}
              <div className="flex justify-between">
                <Button variant="outline" onClick={() => setStep('sheet')}>
                  Back
                </Button>
                <Button disabled={sheets.saving} onClick={() => void save()}>
                  {sheets.saving ? 'Connecting…' : 'Connect & Sync'}
                </Button>
              </div>
            </div>
          )}
        </DialogContent>
      </Dialog>
    </>
  )
}
