// "/admin/snooker/dashboard": the club's floor at a glance: figures, a tile per table with its running
// game, the active games and a quick start for a name. Elapsed times run on the server's clock.
import * as React from 'react'
import { LayoutGridIcon, ListIcon, PlayIcon, RefreshCwIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { CustomerField } from './ArcadeSessionsPage'
import { LoungeFigures, TileSection, TileSummary, useServerClock } from './DashboardParts'
import { snookerElapsedText, type GamingDashboard } from './dashboardRules'
import { elapsedSeconds, playerName, startTimeText, type GamingTable } from './gamingRules'
import {
  fetchDashboard,
  fetchSessions,
  selectClockOffset,
  selectSnookerActionLoading,
  selectSnookerDashboard,
  selectSnookerDashboardLoading,
  selectSnookerSessions,
  snookerSetup,
  startSession,
} from './snookerSlice'

export const SNOOKER_ELAPSED_TICK_MS = 60_000

function QuickStartDialog({ table, onClose, onStarted }: { table: GamingTable | null; onClose: () => void; onStarted: () => void }) {
  const dispatch = useAppDispatch()
  const busy = useAppSelector(selectSnookerActionLoading)
  const [picked, setPicked] = React.useState<Customer | null>(null)
  const [text, setText] = React.useState('')
  const [notes, setNotes] = React.useState('')
  React.useEffect(() => {
    if (!table) return
    setPicked(null)
    setText('')
    setNotes('')
  }, [table])
  const start = async () => {
    if (!table) return
    const result = await dispatch(
      startSession({ tableId: table.id, customerName: picked?.name ?? (text.trim() || null), notes: notes.trim() || null }),
    )
    if (!startSession.fulfilled.match(result)) {
      toast.error((typeof result.payload === 'string' && result.payload) || 'Failed to start session')
      return
    }
    toast.success('Session started')
    onClose()
    onStarted()
  }
  return (
    <Dialog open={table !== null} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Start Session</DialogTitle>
          <DialogDescription>{table?.name}</DialogDescription>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="start-customer">Customer (optional)</Label>
            <CustomerField picked={picked} onPick={setPicked} text={text} onText={setText} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="quick-start-notes">Notes</Label>
            <Input id="quick-start-notes" placeholder="Optional" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={busy} onClick={() => void start()}>
            {busy ? 'Starting...' : 'Start Session'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export default function SnookerDashboardPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const dashboard = useAppSelector(selectSnookerDashboard) as GamingDashboard | null
  const loading = useAppSelector(selectSnookerDashboardLoading)
  const sessions = useAppSelector(selectSnookerSessions)
  const offset = useAppSelector(selectClockOffset)
  const now = useServerClock(offset, SNOOKER_ELAPSED_TICK_MS)
  const [starting, setStarting] = React.useState<GamingTable | null>(null)

  const reload = React.useCallback(() => {
    void dispatch(fetchDashboard())
    void dispatch(fetchSessions())
  }, [dispatch])
  React.useEffect(() => {
    reload()
    void dispatch(snookerSetup.fetchTables())
    void dispatch(snookerSetup.fetchSessionTypes())
  }, [dispatch, reload])

  const stats = dashboard?.stats ?? {}
  const tables = dashboard?.tables ?? []
  const active = sessions.filter((s) => s.status === 'Active')
  const elapsed = (start: string) => snookerElapsedText(elapsedSeconds(start, now))

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Snooker Dashboard</h1>
          <p className="text-sm text-muted-foreground">Live table status and session overview</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={reload}>
            <RefreshCwIcon />
            Refresh
          </Button>
          <Button variant="outline" onClick={() => navigate('/admin/snooker/sessions')}>
            <ListIcon />
            All Sessions
          </Button>
          <Button variant="outline" onClick={() => navigate('/admin/snooker/tables')}>
            <LayoutGridIcon />
            Manage Tables
          </Button>
        </div>
      </div>
      <LoungeFigures stats={stats} availableLabel="Available Tables" />
      <TileSection title="Table Status" noun="tables" setupPath="/admin/snooker/tables" loading={loading && !dashboard} empty={tables.length === 0}>
        {tables.map((t) => (
          <article key={t.id} className="space-y-2 rounded-lg border border-border bg-card p-4" aria-label={t.name}>
            <TileSummary tile={t} elapsed={(start) => `${elapsed(start)} elapsed`} />
            {t.status === 'Available' && (
              <Button size="sm" className="w-full" onClick={() => setStarting(t)}>
                <PlayIcon />
                Start Session
              </Button>
            )}
            {t.status === 'Occupied' && (
              <Button size="sm" variant="outline" className="w-full" onClick={() => navigate('/admin/snooker/sessions')}>
                Manage Session
              </Button>
            )}
            {t.status === 'Maintenance' && <p className="text-sm text-amber-700 dark:text-amber-400">Under maintenance</p>}
          </article>
        ))}
      </TileSection>
      {active.length > 0 && (
        <section className="space-y-3" aria-label="Active Sessions">
          <h2 className="text-lg font-semibold text-foreground">Active Sessions</h2>
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-muted-foreground">
                <th className="py-2">Table</th>
                <th>Customer</th>
                <th>Started</th>
                <th>Elapsed</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {active.map((s) => (
                <tr key={s.id} className="border-t border-border">
                  <td className="py-2">{s.table?.name ?? '—'}</td>
                  <td>{s.player1Id ? `${playerName(s, 'player1')} vs ${playerName(s, 'player2')}` : s.customerName || 'Walk-in'}</td>
                  <td>{startTimeText(s.startTime)}</td>
                  <td>{elapsed(s.startTime)}</td>
                  <td className="text-right">
                    <Button size="sm" variant="outline" onClick={() => navigate('/admin/snooker/sessions')}>
                      Manage
                    </Button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      )}
      <QuickStartDialog table={starting} onClose={() => setStarting(null)} onStarted={reload} />
    </div>
  )
}
